// Textures becoming resident: lazy creation at bind, payload uploads, CPU mipmaps, the per-texture sampler
// cache and the refusals of binding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/graphics_flush.h"
#include "gfx/image_png_write.h"
#include "gfx/image_pvrtc.h"
#include "gfx/texture_debug.h"
#include "gfx/little_endian.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_gl.h"
#include "gfx/shader_user.h"
#include "gfx/texture_upload.h"
#include "png_payload.h"
#include "renderer_gl_fixture.h"
#include "support/image_fixtures.h"
#include "support/gl_call_recorder.h"
#include "support/gl_readback.h"

namespace {
using TextureGLTest = RendererGLTest;

// Byte i of the RGBA buffer is (i * 7 + 3) mod 256, e.g. 3, 10, 17, 24 for the first pixel, so
// neighbouring bytes differ and any row or channel swap changes the readback.
std::vector<uint8_t> Gradient(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + 3);
  return rgba;
}

using fixtures::MakeRawPayload;

// Wraps CreateTextureFromFile for an in-memory payload; the texture keeps a pointer to `data`
// rather than a copy, as the first test checks, so the buffer must outlive it.
Texture* FromFile(const void* data, size_t size) {
  return Graphics::CreateTextureFromFile(data, static_cast<uint32_t>(size), nullptr, eTextureFormat_RGBA8, true);
}

// Binds `t` on the active unit to read one of its GL parameters. It then binds again whatever
// _pLastTexture records for that unit, or 0, so the query leaves GL's binding matching the
// renderer's record and later binds are not skipped wrongly.
GLint TextureParameter(const Texture* t, GLenum name) {
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glName));
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(_pLastTexture[g_CurrActiveTexture] != nullptr
                                                       ? _pLastTexture[g_CurrActiveTexture]->glName
                                                       : 0));
  return value;
}

// Flush applies the pending sampler state, so the value is in force before the next SetTexture
// decides on mipmaps and filters.
void SetMipEnable(int stage, uint32_t value) {
  g_States.SetSamplerState(stage, eSS_MipEnable, value);
  Graphics::Flush();
}

// The PNG is only parsed when it is first bound; 5 x 3 is not a power of two, so the NPOT flag is
// set along with the 32-bit level-0 flag, and the texture becomes the one recorded for stage 0.
TEST_F(TextureGLTest, PngPageBecomesResidentAtItsFirstBind) {
  const std::vector<uint8_t> rgba = Gradient(5, 3);
  const std::string png = Png(5, 3, rgba);
  Texture* t = FromFile(png.data(), png.size());
  EXPECT_EQ(t->glName, kNoGLObject);
  EXPECT_EQ(t->flags & kTextureFlagResident, 0u);
  Graphics::SetTexture(0, t);
  ASSERT_NE(t->glName, kNoGLObject);
  EXPECT_EQ(t->width, 5);
  EXPECT_EQ(t->height, 3);
  EXPECT_EQ(t->flags & (kTextureFlagResident | kTextureFlag32BitLevel0 | kTextureFlagNPOT),
            kTextureFlagResident | kTextureFlag32BitLevel0 | kTextureFlagNPOT);
  EXPECT_EQ(_pLastTexture[0], t);
  EXPECT_EQ(ReadTextureRgba(static_cast<GLuint>(t->glName)).pixels, rgba);
  // The source is borrowed and stays where it was.
  EXPECT_EQ(t->source, reinterpret_cast<const unsigned char*>(png.data()));
}

// Format code 0 gives 32-bit pixels; reading back the same bytes shows the first payload row
// landed in texture row 0, with no vertical flip.
TEST_F(TextureGLTest, RawPagesUploadTheirRowsTopFirst) {
  const std::vector<uint8_t> rgba = Gradient(3, 2);
  const std::vector<unsigned char> raw32 = MakeRawPayload(3, 2, 0, rgba);
  Texture* t = FromFile(raw32.data(), raw32.size());
  Graphics::SetTexture(0, t);
  const RgbaImage image = ReadTextureRgba(static_cast<GLuint>(t->glName));
  EXPECT_EQ(image.pixels, rgba);  // texture row 0 (v = 0) is the payload's first row
  EXPECT_NE(t->flags & kTextureFlag32BitLevel0, 0u);
}

// Format code 1 gives 16-bit 4444 pixels; a 3-pixel row is 6 bytes, which is not a multiple of 4,
// so the upload needs an unpack alignment below 4.
TEST_F(TextureGLTest, Raw4444PageWithOddWidthUploadsUnskewedAndNeverGetsMipmaps) {
  // 3 x 2 pixels, 16 bits each, rows of 6 bytes: pixel i is 0xRGBA with R = i, G = 15 - i, B = 2i, A = 15.
  std::vector<uint8_t> words;
  // Each 16-bit word is stored low byte first; pixel 1, for example, is 0x1E2F, written as the
  // bytes 0x2F then 0x1E.
  for (int i = 0; i < 6; ++i) {
    const uint16_t w = static_cast<uint16_t>(i << 12 | (15 - i) << 8 | (2 * i) << 4 | 15);
    words.push_back(static_cast<uint8_t>(w));
    words.push_back(static_cast<uint8_t>(w >> 8));
  }
  const std::vector<unsigned char> raw = MakeRawPayload(3, 2, 1, words);
  Texture* t = FromFile(raw.data(), raw.size());
  // Mipmaps are asked for on every texture here, yet a 16-bit page still gets none and keeps a
  // plain linear min filter.
  SetMipEnable(0, 1);
  Graphics::SetTexture(0, t);
  EXPECT_EQ(t->format, eTextureFormat_RGBA4444);
  EXPECT_EQ(t->flags & (kTextureFlagHasMips | kTextureFlag32BitLevel0), 0u);
  EXPECT_EQ(TextureParameter(t, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  const RgbaImage image = ReadTextureRgba(static_cast<GLuint>(t->glName));
  // A 4-bit channel v reads back as v * 17, so 15 becomes 255 and 2 becomes 34.
  for (int i = 0; i < 6; ++i) {
    const auto p = image.Pixel(i % 3, i / 3);
    EXPECT_EQ(p[0], i * 17) << i;
    EXPECT_EQ(p[1], (15 - i) * 17) << i;
    EXPECT_EQ(p[2], 2 * i * 17) << i;
    EXPECT_EQ(p[3], 255) << i;
  }
  // The unpack alignment must be back at 4 after the odd-width upload, or later uploads of other
  // rows would be read skewed.
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 4);
}

// With the default mip mode only textures carrying kTextureFlagWantsMips get mipmaps; mode 0 turns
// them off even for a marked texture, and mode 1, used in other tests, gives them to unmarked ones
// too.
TEST_F(TextureGLTest, MarkedOnlyMipmapsFollowTheStageMipState) {
  const std::vector<uint8_t> rgba = Gradient(4, 4);
  const std::vector<unsigned char> raw = MakeRawPayload(4, 4, 0, rgba);
  Texture* marked = FromFile(raw.data(), raw.size());
  marked->flags |= kTextureFlagWantsMips;
  Texture* plain = FromFile(raw.data(), raw.size());
  ASSERT_EQ(g_States.GetSamplerState(0, eSS_MipEnable), 2u);  // the default: marked only
  Graphics::SetTexture(0, marked);
  Graphics::SetTexture(0, plain);
  EXPECT_NE(marked->flags & kTextureFlagHasMips, 0u);
  EXPECT_EQ(plain->flags & kTextureFlagHasMips, 0u);
  EXPECT_EQ(TextureParameter(marked, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(TextureParameter(plain, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

  // With mipmaps off, binding the marked texture again drops its levels and its mip filter but
  // keeps it resident.
  SetMipEnable(0, 0);
  Graphics::SetTexture(0, marked);
  EXPECT_EQ(marked->flags & kTextureFlagHasMips, 0u);
  EXPECT_NE(marked->flags & kTextureFlagResident, 0u);
  EXPECT_EQ(TextureParameter(marked, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

// Level 1 of a 4 x 1 row averages neighbouring pairs, rounding down. (10,20,30,255) and
// (11,21,31,254) give (10,20,30,254); (0,1,2,3) and (255,255,255,0) give (127,128,128,1). Level 2
// then averages those two into (68,74,79,127).
TEST_F(TextureGLTest, MipLevelsOfARowAreFlooredPairMeans) {
  const std::vector<uint8_t> row = {10, 20, 30, 255, 11, 21, 31, 254, 0, 1, 2, 3, 255, 255, 255, 0};
  Texture* t = Graphics::CreateTextureFromData(row.data(), 4, 1, nullptr, eTextureFormat_RGBA8);
  SetMipEnable(0, 1);
  Graphics::SetTexture(0, t);
  ASSERT_NE(t->flags & kTextureFlagHasMips, 0u);
  const RgbaImage one = ReadTextureRgba(static_cast<GLuint>(t->glName), 1);
  const RgbaImage two = ReadTextureRgba(static_cast<GLuint>(t->glName), 2);
  ASSERT_EQ(one.width, 2);
  ASSERT_EQ(one.height, 1);
  ASSERT_EQ(two.width, 1);
  EXPECT_EQ(one.pixels, (std::vector<uint8_t>{10, 20, 30, 254, 127, 128, 128, 1}));
  EXPECT_EQ(two.pixels, (std::vector<uint8_t>{68, 74, 79, 127}));
}

// The 2 x 2 block sums to (7,12,17,22); dividing by 4 and rounding down gives (1,3,4,5). The 99s
// of the odd column never reach level 1.
TEST_F(TextureGLTest, MipLevelsOfASquareBoxFilterAndDropAnOddEdge) {
  // 3 x 2: the third column is dropped; the single level-1 pixel is the mean of the 2 x 2 block.
  const std::vector<uint8_t> rgba = {0, 0, 0, 0, 4, 8, 12, 16, 99, 99, 99, 99,
                                     1, 1, 1, 1, 2, 3, 4, 5, 99, 99, 99, 99};
  Texture* t = Graphics::CreateTextureFromData(rgba.data(), 3, 2, nullptr, eTextureFormat_RGBA8);
  SetMipEnable(0, 1);
  Graphics::SetTexture(0, t);
  EXPECT_EQ(ReadTextureRgba(static_cast<GLuint>(t->glName), 1).pixels, (std::vector<uint8_t>{1, 3, 4, 5}));
}

// The renderer keeps per-texture sampler settings and sends glTexParameteri only when the stage's
// settings differ from what that texture last got. It also skips glBindTexture when the stage
// already holds the texture.
TEST_F(TextureGLTest, SamplerSettingsAreSentOnlyWhenTheyChange) {
  const std::vector<uint8_t> rgba = Gradient(4, 4);
  Texture* a = Graphics::CreateTextureFromData(rgba.data(), 4, 4, nullptr, eTextureFormat_RGBA8);
  Texture* b = Graphics::CreateTextureFromData(rgba.data(), 4, 4, nullptr, eTextureFormat_RGBA8);
  Graphics::SetTexture(0, b);
  Graphics::SetTexture(0, a);
  EXPECT_EQ(TextureParameter(a, GL_TEXTURE_WRAP_S), GL_REPEAT);
  // Only real binds count as swaps: of the three calls below the first is a no-op, so the count
  // rises by 2.
  const int32_t swaps = g_numTextureSwaps;
  {
    GLCallRecorder<&epoxy_glTexParameteri> parameters;
    GLCallRecorder<&epoxy_glBindTexture> binds;
    Graphics::SetTexture(0, a);  // already there: nothing at all
    Graphics::SetTexture(0, b);  // real binds with unchanged settings: no parameter
    Graphics::SetTexture(0, a);
    EXPECT_EQ(binds.Count(), 2u);
    EXPECT_EQ(parameters.Count(), 0u);
  }
  EXPECT_EQ(g_numTextureSwaps, swaps + 2);

  // Wrap changes reach only the texture bound on a stage when the flush runs; other textures are
  // brought up to date on their next bind.
  GR_D3D_Set_Texture_Repeat(false);
  Graphics::Flush();  // applies to the texture bound on each stage (a on stage 0)
  EXPECT_EQ(TextureParameter(a, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TextureParameter(b, GL_TEXTURE_WRAP_T), GL_REPEAT);  // not bound: stale until its next bind
  Graphics::SetTexture(0, b);
  EXPECT_EQ(TextureParameter(b, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
}

// Stage 1 is set to clamp before the texture is bound anywhere, so the wrap mode a texture gets
// depends on the stage it is bound to, not on the texture.
TEST_F(TextureGLTest, SettingsFollowTheStageATextureIsBoundOn) {
  const std::vector<uint8_t> rgba = Gradient(2, 2);
  Texture* t = Graphics::CreateTextureFromData(rgba.data(), 2, 2, nullptr, eTextureFormat_RGBA8);
  GR_D3D_Set_Texture_Repeat_Ext(1, false);
  Graphics::Flush();
  Graphics::SetTexture(0, t);
  EXPECT_EQ(TextureParameter(t, GL_TEXTURE_WRAP_S), GL_REPEAT);
  // Unbinding stage 0 puts the blank texture there instead of nothing.
  Graphics::SetTexture(0, nullptr);
  Graphics::SetTexture(1, t);  // no sampler change since stage 0 applied its settings
  EXPECT_EQ(TextureParameter(t, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(_pLastTexture[0], g_pBlankTexture);
}

// A failed decode is not remembered, so each bind tries again and logs again; the stage falls back
// to the blank texture and the page never gets a GL name.
TEST_F(TextureGLTest, UnknownPayloadReportsAtEveryBindAndStaysWithoutGLTexture) {
  const unsigned char bytes[8] = {0xEF, 0xBE, 0xAD, 0xDE, 1, 2, 3, 4};
  Texture* t = FromFile(bytes, sizeof(bytes));
  Graphics::SetTexture(0, t);
  Graphics::SetTexture(0, t);
  int reports = 0;
  for (const std::string& line : console.debug.messages) reports += line == "FAILED: Unknown texture format. deadbeef\n";
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(t->glName, kNoGLObject);
  EXPECT_EQ(t->flags & kTextureFlagResident, 0u);
  EXPECT_EQ(_pLastTexture[0], g_pBlankTexture);  // the blank one stands in
}

// The expected image comes from running the same library decoder directly on the 32 data bytes
// after the 52-byte header, so the comparison checks the bind's decode-and-upload path rather than
// the decoder itself.
TEST_F(TextureGLTest, PvrPayloadIsDecodedAndUploadedAsRgba) {
  std::vector<unsigned char> pvr(52 + 32);
  PutLE32(pvr.data(), 52);
  PutLE32(pvr.data() + 4, 8);
  PutLE32(pvr.data() + 8, 8);
  PutLE32(pvr.data() + 24, 4);
  PutLE32(pvr.data() + 44, 0x21525650u);
  for (size_t i = 52; i < pvr.size(); ++i) pvr[i] = static_cast<unsigned char>(i * 37);
  std::vector<uint8_t> expected(8 * 8 * 4);
  ASSERT_GT(PVRTDecompressPVRTC(pvr.data() + 52, 0, 8, 8, expected.data()), 0);
  Texture* t = FromFile(pvr.data(), pvr.size());
  // Mipmaps are asked for, but the decoded page is still uploaded with a single level.
  SetMipEnable(0, 1);
  Graphics::SetTexture(0, t);
  ASSERT_NE(t->glName, kNoGLObject);
  EXPECT_EQ(ReadTextureRgba(static_cast<GLuint>(t->glName)).pixels, expected);
  EXPECT_EQ(t->flags & kTextureFlagHasMips, 0u);
}

// TextureFlush(false) drops the GL objects of textures without kTextureFlagKeep;
// TextureFlush(true) drops the kept ones as well. A dropped texture becomes resident again from
// its source at its next bind.
TEST_F(TextureGLTest, FlushDropsGLObjectsAndTheNextBindRemakesThem) {
  const std::vector<uint8_t> rgba = Gradient(2, 2);
  const std::vector<unsigned char> raw = MakeRawPayload(2, 2, 0, rgba);
  Texture* kept = FromFile(raw.data(), raw.size());
  Texture* dropped = FromFile(raw.data(), raw.size());
  kept->flags |= kTextureFlagKeep;
  kept->tableSlot = 3;
  dropped->tableSlot = 4;
  // Debug level 2 logs an "unpacked" line for each texture made resident and a "flushed" line for
  // each one dropped; these are the lines checked below.
  g_TextureDebugMessages = 2;
  Graphics::PrefetchTexture(kept);
  Graphics::PrefetchTexture(dropped);
  // A null prefetch does nothing and logs nothing: only two "unpacked" lines follow.
  Graphics::PrefetchTexture(nullptr);
  Graphics::SetTexture(0, dropped);
  ASSERT_NE(kept->glName, kNoGLObject);
  // Cleared here so the check below shows that the flush itself marked stage 0 dirty, because
  // stage 0 held the dropped texture.
  g_LastTextureDirty[0] = 0;
  Graphics::TextureFlush(false);
  g_TextureDebugMessages = 0;
  EXPECT_NE(kept->glName, kNoGLObject);
  EXPECT_EQ(dropped->glName, kNoGLObject);
  EXPECT_EQ(dropped->flags & kTextureFlagResident, 0u);
  EXPECT_EQ(g_LastTextureDirty[0], 1);  // the stage held it
  EXPECT_EQ(console.release.messages,
            (std::vector<std::string>{"Texture unpacked - Group: None, Texture ID: 3, Width: 2, Height 2\n",
                                      "Texture unpacked - Group: None, Texture ID: 4, Width: 2, Height 2\n",
                                      "Texture flushed - Group: None, Texture ID: 4, Width: 2, Height 2\n"}));
  Graphics::SetTexture(0, dropped);
  ASSERT_NE(dropped->glName, kNoGLObject);
  EXPECT_EQ(ReadTextureRgba(static_cast<GLuint>(dropped->glName)).pixels, rgba);
  Graphics::TextureFlush(true);
  EXPECT_EQ(kept->glName, kNoGLObject);
}

// Freeing a texture clears it from every stage that holds it and marks those stages dirty, deletes
// its GL name and unlinks it from the Texture::ms_pFirst list.
TEST_F(TextureGLTest, FreeTextureForgetsItOnEveryStage) {
  const std::vector<uint8_t> rgba = Gradient(2, 2);
  Texture* t = Graphics::CreateTextureFromData(rgba.data(), 2, 2, nullptr, eTextureFormat_RGBA8);
  Graphics::SetTexture(2, t);
  const GLuint name = static_cast<GLuint>(t->glName);
  Graphics::FreeTexture(t);
  EXPECT_EQ(_pLastTexture[2], nullptr);
  EXPECT_EQ(g_LastTextureDirty[2], 1);
  EXPECT_FALSE(glIsTexture(name));
  for (Texture* l = Texture::ms_pFirst; l != nullptr; l = l->next) EXPECT_NE(l, t);
}

// Until graphics are initialised, SetTexture returns before doing any work: no GL texture is made
// and no stage records the texture.
TEST_F(TextureGLTest, BindingIsSkippedBeforeGraphicsAreInitialised) {
  const std::vector<uint8_t> rgba = Gradient(2, 2);
  const std::vector<unsigned char> raw = MakeRawPayload(2, 2, 0, rgba);
  Texture* t = FromFile(raw.data(), raw.size());
  g_GraphicsInitialised = false;
  Graphics::SetTexture(0, t);
  Graphics::SetTexture(9, t);
  EXPECT_EQ(t->glName, kNoGLObject);
  EXPECT_EQ(_pLastTexture[0], nullptr);
}

// Shader_Set_Texture flushes the pending render state before it binds, so blending is already off
// in GL once stage 3 is set. A call that repeats the stage's current texture returns early,
// neither binding nor flushing.
TEST_F(TextureGLTest, ShaderTextureStagesFlushFirstAndSkipRepeats) {
  const std::vector<uint8_t> rgba = Gradient(2, 2);
  Texture* t = Graphics::CreateTextureFromData(rgba.data(), 2, 2, nullptr, eTextureFormat_RGBA8);
  g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
  // The null texture and the stage-8 call leave the pending alpha-blend change unflushed; only the
  // stage-3 bind below flushes it.
  Shader_Set_Texture(3, nullptr);
  Shader_Set_Texture(8, t);
  EXPECT_TRUE(g_States.IsDirty());
  Shader_Set_Texture(3, t);
  EXPECT_FALSE(g_States.IsDirty());
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(_pLastTexture[3], t);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, t->glName);
  GLCallRecorder<&epoxy_glBindTexture> binds;
  g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
  Shader_Set_Texture(3, t);
  EXPECT_EQ(binds.Count(), 0u);
  EXPECT_TRUE(g_States.IsDirty());  // a repeat does not even flush
}
}  // namespace
