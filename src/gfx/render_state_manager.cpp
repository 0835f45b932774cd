/*
 * Keeps two copies of every render and sampler state: the value callers want and the value last
 * sent to GL. It also keeps dirty marks, one bit per render state in a 64-bit mask and one flag
 * per sampler slot with a running count of set flags. The setters and RestoreStates only touch
 * wanted values and marks. Flush and Force are the only paths to Graphics::SetRenderState and
 * Graphics::SetSamplerState, and each copies a wanted value into the sent copy first. Sampler slot
 * i is stage i / 10, state i % 10.
 */
#include "gfx/render_state_manager.h"

#include <bit>
#include <cstring>

#include "core/console.h"
#include "data/buffer.h"
#include "gfx/little_endian.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_gl.h"

RenderStateManager g_States;

namespace {
// Lets float defaults sit in the uint32 tables as bit patterns at compile time.
constexpr uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

// Defaults of render states 0..35 (state 0 keeps whatever it holds).
constexpr uint32_t kRenderDefaults[eRS_MAX] = {
    0, 0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, FloatBits(0.0f), FloatBits(1.0f), 0,
    0, 0, 0, 3, 15, 0, 1, 1, 1, 8, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5, 6};
// Defaults of the ten sampler states of every stage.
constexpr uint32_t kSamplerDefaults[eSS_MAX] = {1, 1, 0, 0, 1, FloatBits(0.0f), FloatBits(16.0f),
                                                FloatBits(0.0f), 16, 2};

// Checks both stage and state, so callers can index stage * 10 + state with no further bounds
// check.
bool ValidSampler(int stage, eSamplerState state) {
  return stage >= 0 && stage < kTextureStages && state >= 0 && state < eSS_MAX;
}
}  // namespace

void RenderStateManager::Reset() {
  // Starts at 1 so state 0 keeps its wanted value, which the sent copy then takes. Wanted and sent
  // values match afterwards, yet every mark is set below, so the next Flush sends all defaults
  // anyway.
  for (int i = 1; i < eRS_MAX; ++i) m_wantedRender[i] = m_deviceRender[i] = kRenderDefaults[i];
  m_deviceRender[0] = m_wantedRender[0];
  for (int i = 0; i < kSamplerStatesTotal; ++i) {
    // i % 10 picks the state within a stage; e.g. slot 23 is stage 2, state 3 (AddressV), default
    // 0.
    m_wantedSampler[i] = m_deviceSampler[i] = kSamplerDefaults[i % eSS_MAX];
    m_samplerDirty[i] = true;
  }
  // Sets the 36 low bits, one per render state.
  m_renderDirty = (uint64_t{1} << eRS_MAX) - 1;
  m_samplerDirtyCount = kSamplerStatesTotal;
  m_stackDepth = 0;
  ResetRememberedRenderSettings();
}

void RenderStateManager::SetRenderState(eRenderState state, uint32_t value) {
  // An equal wanted value returns early and leaves the mark as it is, so a state marked by Reset
  // stays dirty.
  if (state < 0 || state >= eRS_MAX || m_wantedRender[state] == value) return;
  const uint64_t bit = uint64_t{1} << state;
  // The mark follows a comparison with the sent value: e.g. if 1 was sent, setting 0 marks the
  // state and setting 1 again clears it, so nothing is sent.
  if (value != m_deviceRender[state])
    m_renderDirty |= bit;
  else
    m_renderDirty &= ~bit;
  m_wantedRender[state] = value;
}

void RenderStateManager::SetSamplerState(int stage, eSamplerState state, uint32_t value) {
  if (!ValidSampler(stage, state)) return;
  const int index = stage * eSS_MAX + state;
  if (m_wantedSampler[index] == value) return;
  const bool dirty = value != m_deviceSampler[index];
  // Keeps the count equal to the set flags: +1 when a clean slot becomes dirty, -1 when a dirty
  // slot returns to its sent value, 0 otherwise.
  m_samplerDirtyCount += static_cast<int>(dirty) - static_cast<int>(m_samplerDirty[index]);
  m_samplerDirty[index] = dirty;
  m_wantedSampler[index] = value;
}

uint32_t RenderStateManager::GetRenderState(eRenderState state) const {
  return state >= 0 && state < eRS_MAX ? m_wantedRender[state] : 0;
}

uint32_t RenderStateManager::GetSamplerState(int stage, eSamplerState state) const {
  return ValidSampler(stage, state) ? m_wantedSampler[stage * eSS_MAX + state] : 0;
}

bool RenderStateManager::IsRenderStateDirty(eRenderState state) const {
  return state >= 0 && state < eRS_MAX && (m_renderDirty >> state & 1) != 0;
}

bool RenderStateManager::IsSamplerStateDirty(int stage, eSamplerState state) const {
  return ValidSampler(stage, state) && m_samplerDirty[stage * eSS_MAX + state];
}

void RenderStateManager::SaveStates() {
  if (m_stackDepth >= kStackDepth) {
    dbg_csol->Output("GPU state stack has run out of space\n");
    return;
  }
  // An entry holds the 36 render values, then the 80 sampler values in slot order, 116 words in
  // all; wanted values are saved, not sent ones.
  uint32_t* entry = m_stack[m_stackDepth++];
  std::memcpy(entry, m_wantedRender, sizeof(m_wantedRender));
  std::memcpy(entry + eRS_MAX, m_wantedSampler, sizeof(m_wantedSampler));
}

void RenderStateManager::RestoreStates() {
  // At depth 0 the depth stays 0 and entry 0 is re-applied, whatever it last held; it holds zeros
  // if nothing was ever saved.
  if (m_stackDepth >= 1)
    --m_stackDepth;
  else
    dbg_csol->Output("Attempting to drop below bottom of GPU state stack\n");
  const uint32_t* entry = m_stack[m_stackDepth];
  // Goes through the setters, so only values that differ from the sent ones become dirty, and
  // nothing reaches GL before the next Flush.
  for (int i = 0; i < eRS_MAX; ++i) SetRenderState(static_cast<eRenderState>(i), entry[i]);
  for (int i = 0; i < kSamplerStatesTotal; ++i)
    SetSamplerState(i / eSS_MAX, static_cast<eSamplerState>(i % eSS_MAX), entry[eRS_MAX + i]);
}

void RenderStateManager::SendSamplerStates() {
  if (m_samplerDirtyCount == 0) return;
  // Cleared first: sending a sampler state re-applies texture settings, which must see a settled manager.
  m_samplerDirtyCount = 0;
  for (int i = 0; i < kSamplerStatesTotal; ++i) {
    if (!m_samplerDirty[i]) continue;
    m_samplerDirty[i] = false;
    // The sent copy is updated before the call; slots go in order, so stage 0 is sent first.
    m_deviceSampler[i] = m_wantedSampler[i];
    Graphics::SetSamplerState(i / eSS_MAX, static_cast<eSamplerState>(i % eSS_MAX), m_wantedSampler[i]);
  }
}

void RenderStateManager::Flush() {
  if (m_renderDirty != 0) {
    // The mask is copied and cleared before any GL call, and the loop walks the copy from state 0
    // upward.
    const uint64_t dirty = m_renderDirty;
    m_renderDirty = 0;
    for (int i = 0; i < eRS_MAX; ++i) {
      if ((dirty >> i & 1) == 0) continue;
      m_deviceRender[i] = m_wantedRender[i];
      Graphics::SetRenderState(static_cast<eRenderState>(i), m_wantedRender[i]);
    }
  }
  // Sampler states always follow the render states.
  SendSamplerStates();
}

void RenderStateManager::Force() {
  for (int i = 0; i < eSS_MAX; ++i) {
    // Only the ten slots of stage 0 are marked; the count rises only for slots not already
    // flagged.
    m_samplerDirtyCount += static_cast<int>(!m_samplerDirty[i]);
    m_samplerDirty[i] = true;
  }
  // Every render state is sent whatever its mark, so the mask is simply cleared.
  m_renderDirty = 0;
  for (int i = 0; i < eRS_MAX; ++i) {
    m_deviceRender[i] = m_wantedRender[i];
    Graphics::SetRenderState(static_cast<eRenderState>(i), m_wantedRender[i]);
  }
  SendSamplerStates();
}

void RenderStateManager::WriteStatesToBuffer(IBuffer* buffer) const {
  if (buffer == nullptr) return;
  // 35 words, 140 bytes: state i sits at byte (i - 1) * 4, so state 1 is at 0 and state 35 at 136.
  unsigned char words[(eRS_MAX - 1) * 4];
  for (int i = 1; i < eRS_MAX; ++i) PutLE32(words + (i - 1) * 4, m_wantedRender[i]);
  buffer->Write(words, 1, static_cast<int>(sizeof(words)));
}
