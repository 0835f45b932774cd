#pragma once
// The render-state manager: the one cache of the renderer's fixed-function state. Setters only record the
// value wanted; a state is dirty while the wanted value differs from the value GL last received, and Flush
// sends the dirty states in id order. A change that returns to GL's value clears the flag, so toggling a
// state between two draws costs nothing. A stack of 32 saved sets serves temporary changes.
#include <cstdint>

#include "gfx/render_states.h"

class IBuffer;

class RenderStateManager {
 public:
  static constexpr int kStackDepth = 32;
  static constexpr int kSavedValues = eRS_MAX + kSamplerStatesTotal;

  RenderStateManager() { Reset(); }

  // Defaults wanted and sent, everything dirty, stack empty, the engine setters' remembered wishes reset.
  void Reset();
  void SetRenderState(eRenderState state, uint32_t value);
  // Stages outside 0..7 and states outside 0..9 are ignored.
  void SetSamplerState(int stage, eSamplerState state, uint32_t value);
  // The wanted value; 0 for an id, stage or state out of range.
  uint32_t GetRenderState(eRenderState state) const;
  uint32_t GetSamplerState(int stage, eSamplerState state) const;

  // Pushes the 116 wanted values; at 32 entries prints a line and changes nothing.
  void SaveStates();
  // Pops and re-applies the entry below; at depth 0 prints a line and re-applies the bottom entry.
  void RestoreStates();

  // Sends every dirty render state, then every dirty sampler state, in id order.
  void Flush();
  // Sends all 36 render states, stage 0's ten sampler states and any other pending sampler state.
  void Force();
  // Whether anything waits for the next flush.
  bool IsDirty() const { return m_renderDirty != 0 || m_samplerDirtyCount != 0; }

  // The wanted values of render states 1..35 as 35 little-endian 32-bit words at the buffer's position.
  void WriteStatesToBuffer(IBuffer* buffer) const;

  int StackDepth() const { return m_stackDepth; }
  bool IsRenderStateDirty(eRenderState state) const;
  bool IsSamplerStateDirty(int stage, eSamplerState state) const;

 private:
  void SendSamplerStates();

  uint64_t m_renderDirty = 0;
  bool m_samplerDirty[kSamplerStatesTotal] = {};
  int m_samplerDirtyCount = 0;  // flags set in m_samplerDirty
  uint32_t m_deviceRender[eRS_MAX] = {};
  uint32_t m_deviceSampler[kSamplerStatesTotal] = {};
  uint32_t m_wantedRender[eRS_MAX] = {};
  uint32_t m_wantedSampler[kSamplerStatesTotal] = {};
  uint32_t m_stack[kStackDepth][kSavedValues] = {};
  int m_stackDepth = 0;
};

extern RenderStateManager g_States;
