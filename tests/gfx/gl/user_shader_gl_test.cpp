// User shaders from the data file on the headless context: the SHDR reader with its empty slots, blobs and
// damage, selection with its one program switch and its uploads, the uniform setters by name, texture stages,
// texel sizes and the texture built-ins' UV descriptions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "batch_gl_fixture.h"
#include "code/error.h"
#include "code/function_table.h"
#include "core/string_nursery.h"
#include "datafile/shaders.h"
#include "draw/create_array.h"
#include "draw/texture_functions.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_load.h"
#include "gfx/image_png_read.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_gl.h"
#include "gfx/shader.h"
#include "gfx/shader_user.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_handle.h"
#include "resource/sprite.h"
#include "room/room_draw_backend.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"
#include "support/builtin_call.h"
#include "support/gl_readback.h"
#include "support/golden_image.h"
#include "support/instance_world.h"
#include "support/sprite_table.h"
#include "support/value_cells.h"

using namespace datafile;

namespace {

// Walks the file's chunks and returns the body offset of the first SHDR chunk, writing its size to
// `size`; it returns -1 and leaves `size` unset when there is none.
int64_t BodyOf(const std::vector<uint8_t>& file, int64_t* size) {
  ChunkIterator walk(file.data(), static_cast<int64_t>(file.size()));
  ChunkInfo c;
  while (walk.Next(&c))
    if (std::string(c.name) == "SHDR") {
      *size = c.size;
      return c.body;
    }
  return -1;
}

// A fragment shader that writes u_colour and nothing else, so a drawn pixel shows exactly the last
// value set for that uniform.
ShaderDesc ColourShader() {
  return GlslShader("sh_colour", "uniform vec4 u_colour;\n", "  gl_FragColor = u_colour;\n");
}
// Samples the batch texture and a second texture, side by side: left half the first, right half the second
// tinted by the vertex colour.
ShaderDesc TwoTextureShader() {
  // The vertex colour multiplies only the second texture's sample; the left half shows the base
  // texture untinted.
  return GlslShader("sh_two", "uniform sampler2D tw_BaseTexture;\nuniform sampler2D u_second;\n",
                    "  vec4 base = texture2D(tw_BaseTexture, v_vTexcoord);\n"
                    "  vec4 second = texture2D(u_second, v_vTexcoord) * v_vColour;\n"
                    "  gl_FragColor = v_vTexcoord.x < 0.5 ? base : second;\n");
}
// Reads every light uniform of the renderer (so the driver keeps the arrays whole) and no tw_BaseTexture.
ShaderDesc LitShader() {
  // Every light array is summed, so none of its elements can be dropped and each can be read back
  // by name.
  return GlslShader("sh_lit",
                    "uniform vec4 tw_AmbientColour;\nuniform vec4 tw_Lights_Colour[8];\n"
                    "uniform vec4 tw_Lights_Direction[8];\nuniform vec4 tw_Lights_PosRange[8];\n"
                    "uniform float tw_LightingEnabled;\n",
                    "  vec4 sum = tw_AmbientColour + vec4(tw_LightingEnabled);\n"
                    "  for (int i = 0; i < 8; ++i)\n"
                    "    sum += tw_Lights_Colour[i] + tw_Lights_Direction[i] + tw_Lights_PosRange[i];\n"
                    "  gl_FragColor = sum;\n");
}

// Sets up the error display and the script function table, including the shader and texture
// functions, so built-ins can be called by name. TearDown frees the shader table and resets the
// globals the tests change, the selection and the texture scale among them.
class UserShaderGL : public BatchGLTest {
 protected:
  // Errors are kept out of a window so that tests can read reports from the recorded consoles.
  void SetUp() override {
    BatchGLTest::SetUp();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    FINALIZE_Code_Function();
    InitShaderFunctions();
    Function_AddRows(g_TextureFunctionRows, TEXTURE_FUNCTION_COUNT);
  }
  void TearDown() override {
    Shader_Table_Free();
    g_ActiveUserShader = nullptr;
    g_ShaderDirty = false;
    g_nWADSize = 0;
    g_fSuppressErrors = false;
    g_bLoadFailed = false;
    g_TextureScale = 1;
    Sprite_Init();
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    INITIALIZE_Code_Error();
    BatchGLTest::TearDown();
  }

  // Loads the SHDR chunk of `file` (kept alive in file_), the file being the image.
  bool Load(std::vector<uint8_t> file) {
    file_ = std::move(file);
    g_nWADSize = static_cast<int64_t>(file_.size());
    int64_t size = 0;
    const int64_t body = BodyOf(file_, &size);
    EXPECT_GE(body, 0);
    return Shader_Load(file_.data() + body, size, file_.data());
  }
  void LoadShaders(const std::vector<std::optional<ShaderDesc>>& shaders) {
    Writer w;
    WriteShaders(w, shaders);
    // Chunk order is not enforced, since the file holds only the SHDR chunk and whatever the
    // writer adds.
    ASSERT_TRUE(Load(w.Finish(FinishOptions{.enforceOrder = false})));
  }

  // -12345 is returned when the result is not a real, so a wrong type cannot pass for a real
  // answer.
  static double Num(const char* name, std::vector<double> values = {}) {
    return CallNumByName(name, std::move(values), -12345.0);
  }
  static void Do(const char* name, std::vector<double> values) {
    std::vector<RValue> args = RealCells(values);
    RValue r = CallByName(name, args);
    FREE_RValue(&r);
  }
  static void DoWith(const char* name, std::vector<RValue> args) {
    RValue r = CallByName(name, args);
    FREE_RValue(&r);
  }
  // The reals of an array result (released).
  static std::vector<double> Array(RValue result) {
    std::vector<double> values;
    if (KindOf(&result) == VALUE_ARRAY && result.pRefArray->length > 0)
      for (int i = 0; i < result.pRefArray->m_Array[0].length; ++i)
        values.push_back(result.pRefArray->m_Array[0].arr[i].val);
    FREE_RValue(&result);
    return values;
  }
  static RValue ArrayOf(const std::vector<double>& values) {
    RValue a = MakeUndefined();
    CreateArray(&a, values.data(), static_cast<int>(values.size()));
    return a;
  }
  // The result of a one-argument call (the caller releases it), and its real.
  static RValue CallWith(const char* name, RValue arg) {
    std::vector<RValue> args = {arg};
    return CallByName(name, args);
  }
  static double NumOf(const char* name, RValue arg) {
    RValue r = CallWith(name, arg);
    const double v = KindOf(&r) == VALUE_REAL ? r.val : -12345.0;
    FREE_RValue(&r);
    return v;
  }
  // shader_get_uniform or shader_get_sampler_index of a name.
  static int Lookup(const char* function, int shader, const char* name) {
    std::vector<RValue> args = {MakeReal(shader), MakeString(name)};
    RValue r = CallByName(function, args);
    const int v = static_cast<int>(r.val);
    FREE_RValue(&r);
    return v;
  }
  // A pointer-kind value holding the integer itself, the form texture handles take in scripts.
  static RValue Ptr(int64_t value) {
    RValue v = MakeUndefined();
    v.kind = VALUE_PTR;
    v.flags = 0;
    v.ptr = reinterpret_cast<void*>(static_cast<intptr_t>(value));
    return v;
  }
  // What the error display logged during the call.
  template <typename F>
  std::string Reported(F&& call) {
    INITIALIZE_Code_Error();
    console.debug.messages.clear();
    console.release.messages.clear();
    call();
    return console.debug.All() + console.release.All();
  }
  // A handle's shader refers to its compiled program through compiledIndex; this reads the GL
  // program behind it so uniforms can be queried straight from GL.
  GLuint ProgramOf(int handle) { return static_cast<GLuint>(Shader_Get(GetShader(handle)->compiledIndex)->program); }
  std::array<float, 4> Uniform4(int handle, const char* name) {
    std::array<float, 4> v{};
    const GLuint program = ProgramOf(handle);
    glGetUniformfv(program, glGetUniformLocation(program, name), v.data());
    return v;
  }

  std::vector<uint8_t> file_;
};

// Record numbers are file positions: the empty second record leaves handle 1 unused and the others
// keep ids 0, 2, 3 and 4. Extension version 1 reads the four blobs but not the extra ones; version
// 2 reads both.
TEST_F(UserShaderGL, RecordsReadBackKeepingTheirFileNumbers) {
  ShaderDesc first = ColourShader();
  first.name = "sh_v1";
  first.extensionVersion = 1;
  first.blobs = {std::vector<uint8_t>{1, 2, 3}, std::nullopt, std::vector<uint8_t>{9}, std::nullopt};
  first.extraBlobs = {std::vector<uint8_t>{7}, std::nullopt};  // not read with version 1
  ShaderDesc second = first;
  second.name = "sh_v2";
  second.type = 5;
  second.extensionVersion = 2;
  ShaderDesc none{.name = "sh_none", .attributes = {"in_Position"}};
  // Both the errors and the table are read after the load, so the report text is captured around
  // it.
  std::string out = Reported([&] { LoadShaders({ColourShader(), std::nullopt, first, second, none}); });

  ASSERT_EQ(g_ShaderTotal, 5);
  EXPECT_FALSE(ShaderExists(1));
  EXPECT_EQ(GetShader(1), nullptr);
  for (int i : {0, 2, 3, 4}) {
    ASSERT_TRUE(ShaderExists(i)) << i;
    EXPECT_EQ(GetShader(i)->id, i);
  }
  EXPECT_EQ(Shader_Find("sh_v2"), 3);
  // Lookup by name is exact: a prefix of "sh_v1" and "sh_v2" finds nothing.
  EXPECT_EQ(Shader_Find("sh_v"), -1);
  const Shader* plain = GetShader(0);
  EXPECT_EQ(plain->blobs[0], nullptr);
  // A record written without attributes gets three, the last being in_TextureCoord.
  ASSERT_EQ(plain->attributeCount, 3);
  EXPECT_STREQ(plain->attributeNames[2], "in_TextureCoord");
  const Shader* v1 = GetShader(2);
  ASSERT_NE(v1->blobs[0], nullptr);
  EXPECT_EQ(v1->blobSizes[0], 3);
  EXPECT_EQ(v1->blobs[0][2], 3);
  EXPECT_EQ(v1->blobs[1], nullptr);
  EXPECT_EQ(v1->blobs[2][0], 9);
  EXPECT_EQ(v1->extraBlobs[0], nullptr);
  const Shader* v2 = GetShader(3);
  EXPECT_EQ(v2->type, 5);
  ASSERT_NE(v2->extraBlobs[0], nullptr);
  EXPECT_EQ(v2->extraBlobs[0][0], 7);
  EXPECT_STREQ(v2->attributeNames[0], "in_Position");

  // The record without a GLSL pair loads, says why and never compiled.
  EXPECT_NE(out.find("Invalid shader (is it marked as incompatible type for this target?) \"sh_none\":\n"),
            std::string::npos)
      << out;
  // The record without GLSL sources stays in the table, marked with the error text and never
  // compiled.
  EXPECT_STREQ(GetShader(4)->errorText, "Invalid shader");
  EXPECT_EQ(Num("shader_is_compiled", {4}), 0.0);
  EXPECT_EQ(Num("shader_is_compiled", {0}), 1.0);
  EXPECT_EQ(Num("shader_is_compiled", {3}), 1.0);
  std::vector<RValue> name = RealCells({3});
  RValue n = CallByName("shader_get_name", name);
  EXPECT_STREQ(n.pRefString->get(), "sh_v2");
  FREE_RValue(&n);

  // An empty slot is a bad handle: reported, nothing selected.
  out = Reported([] { EXPECT_EQ(Num("shader_is_compiled", {1}), 0.0); });
  EXPECT_NE(out.find("Illegal shader handle"), std::string::npos) << out;
  out = Reported([] { Do("shader_set", {1}); });
  EXPECT_NE(out.find("Illegal shader handle"), std::string::npos) << out;
  EXPECT_EQ(Num("shader_current"), -1.0);
  EXPECT_EQ(Num("shader_get_uniform", {1, 0}), -1.0);
}

// Every offset the writer placed and the table count pushed past the file, and every cut of the file inside
// the chunk, is the loader's error for SHDR; nothing stays in the table.
TEST_F(UserShaderGL, DamageIsTheChunksLoadError) {
  ShaderDesc v2 = ColourShader();
  v2.extensionVersion = 2;
  v2.blobs = {std::vector<uint8_t>{1, 2, 3}, std::nullopt, std::nullopt, std::nullopt};
  v2.extraBlobs = {std::vector<uint8_t>{7}, std::nullopt};
  Writer w;
  WriteShaders(w, {ColourShader(), std::nullopt, v2});
  const std::vector<uint8_t> good = w.Finish(FinishOptions{.enforceOrder = false});
  int64_t size = 0;
  const int64_t body = BodyOf(good, &size);
  std::vector<uint32_t> fields(w.OffsetPositions().begin(), w.OffsetPositions().end());
  fields.push_back(static_cast<uint32_t>(body));  // the count
  uint32_t record = 0;
  // The fourth word of the chunk body is read as a record offset; the attribute count sits 40
  // bytes into that record and the first blob's size 60 bytes in.
  std::memcpy(&record, good.data() + body + 12, 4);
  fields.push_back(record + 40);  // the attribute count
  fields.push_back(record + 60);  // the first blob's size
  g_fSuppressErrors = true;
  for (uint32_t at : fields) {
    std::vector<uint8_t> bad = good;
    const uint32_t past = static_cast<uint32_t>(bad.size()) + 4;
    std::memcpy(bad.data() + at, &past, 4);
    INITIALIZE_Code_Error();
    g_fSuppressErrors = true;
    g_bLoadFailed = false;
    EXPECT_FALSE(Load(bad)) << "field at " << at;
    EXPECT_TRUE(g_bLoadFailed) << "field at " << at;
    EXPECT_EQ(g_ShaderTotal, 0) << "field at " << at;
  }
  // The size passed is clamped to the bytes left after the cut, so the loader sees a chunk that
  // claims more than the file holds.
  for (int64_t cut = body; cut < body + size; cut += 3) {
    std::vector<uint8_t> bad(good.begin(), good.begin() + cut);
    g_bLoadFailed = false;
    file_ = bad;
    g_nWADSize = cut;
    const int64_t available = cut - body;
    EXPECT_FALSE(Shader_Load(file_.data() + body, std::min<int64_t>(size, available), file_.data())) << cut;
    EXPECT_TRUE(g_bLoadFailed) << cut;
  }
  g_fSuppressErrors = false;
  std::vector<uint8_t> bad = good;
  const uint32_t huge = 0x7FFFFFFF;
  std::memcpy(bad.data() + record + 40, &huge, 4);
  EXPECT_EXIT(Load(bad), testing::ExitedWithCode(1), "SHDR at offset " + std::to_string(record));
}

// A record read before the renderer had a context waits, uncompiled, until the renderer compiles the table.
TEST_F(UserShaderGL, RecordsReadWithoutAContextCompileLater) {
  // Only source slots 2 and 3 are filled and no blobs are given; the shader stays uncompiled until
  // Shader_CompileAll runs with the context.
  const ShaderDesc desc = ColourShader();
  const char* sources[8] = {nullptr, nullptr, desc.sources[2]->c_str(), desc.sources[3]->c_str()};
  const uint8_t* blobs[4] = {};
  const int32_t sizes[4] = {};
  const uint8_t* extra[2] = {};
  AddShader("sh_late", 0, sources, blobs, sizes, extra, 0, nullptr, nullptr);
  EXPECT_EQ(Num("shader_is_compiled", {0}), 0.0);
  Shader_CompileAll();
  EXPECT_EQ(Num("shader_is_compiled", {0}), 1.0);
  EXPECT_GE(GetShader(0)->compiledIndex, 0);
}

// Selecting the shader twice and then drawing switches the GL program only once.
// shader_set_uniform_f uploads as many values as the uniform takes, here a vec4. The quad covers
// 16..48, so pixel (32,32) shows the uniform green.
TEST_F(UserShaderGL, SelectionSwitchesTheProgramOnceAndDrawsTheUniformColour) {
  LoadShaders({ColourShader()});
  const uint32_t white = 0xFFFFFFFFu;
  const int slot = GR_Texture_Create_And_Fill(1, 1, &white, 4);
  // A real 0 is not a uniform name, so the lookup gives -1 rather than a location.
  const int u = static_cast<int>(Num("shader_get_uniform", {0, 0}));  // a number is no name
  EXPECT_EQ(u, -1);
  const int colour = Lookup("shader_get_uniform", 0, "u_colour");
  ASSERT_GE(colour, 0);

  GLCallRecorder<&epoxy_glUseProgram> useProgram;
  Do("shader_set", {0});
  // Asked for, in force at once; nothing drawn yet.
  EXPECT_EQ(Num("shader_current"), 0.0);
  Do("shader_set", {0});
  Do("shader_set_uniform_f", {static_cast<double>(colour), 0.0, 1.0, 0.0, 1.0, 0.5});  // a fifth value is ignored
  GR_Texture_Draw_Stretched(slot, 16, 16, 32, 32, 0xFFFFFFFFu, 1.0f);
  Graphics::Flush();
  EXPECT_EQ(useProgram.Count(), 1u);
  EXPECT_EQ(Uniform4(0, "u_colour"), (std::array<float, 4>{0.0f, 1.0f, 0.0f, 1.0f}));
  const RgbaImage picture = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  EXPECT_EQ(picture.Pixel(32, 32), (std::array<uint8_t, 4>{0, 255, 0, 255}));

  // Reset: the built-in variants draw the white texture again.
  Do("shader_reset", {0});
  EXPECT_EQ(Num("shader_current"), -1.0);
  EXPECT_EQ(g_ActiveUserShader, nullptr);
  GR_Texture_Draw_Stretched(slot, 64, 16, 32, 32, 0xFFFFFFFFu, 1.0f);
  Graphics::Flush();
  EXPECT_EQ(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight).Pixel(80, 32),
            (std::array<uint8_t, 4>{255, 255, 255, 255}));

  // A reset with nothing asked for only flushes; a setter performs a pending selection first.
  useProgram.Clear();
  Do("shader_reset", {0});
  EXPECT_FALSE(g_ShaderDirty);
  Shader_Set(GetShader(0));
  EXPECT_TRUE(g_ShaderDirty);
  EXPECT_EQ(g_ActiveUserShader, nullptr);
  Do("shader_set_uniform_f", {static_cast<double>(colour), 1.0, 0.0, 0.0, 1.0});
  EXPECT_EQ(g_ActiveUserShader, GetShader(0));
  EXPECT_FALSE(g_ShaderDirty);
  EXPECT_EQ(Uniform4(0, "u_colour"), (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(useProgram.Count(), 1u);
  Do("shader_reset", {0});
}

// Room drawing's seam selects a layer's shader and resets it the way scripts do.
TEST_F(UserShaderGL, LayerShadersGoThroughTheRoomSeam) {
  LoadShaders({ColourShader()});
  RoomDrawBackend_Reset();
  GLCallRecorder<&epoxy_glUseProgram> useProgram;
  g_RoomDrawBackend.setShader(0);
  EXPECT_EQ(g_ActiveUserShader, GetShader(0));
  EXPECT_TRUE(g_RoomDrawBackend.userShaderActive());
  EXPECT_EQ(useProgram.Count(), 1u);
  g_RoomDrawBackend.resetShader();
  EXPECT_EQ(g_ActiveUserShader, nullptr);
  EXPECT_EQ(Num("shader_current"), -1.0);
}

// A shader without GLSL can still be selected and reported as current, but the draw uses the
// built-in variants, so the texture's colour shows through unchanged.
TEST_F(UserShaderGL, ShaderWithoutGlslDrawsWithTheBuiltInVariants) {
  LoadShaders({ShaderDesc{.name = "sh_none"}});
  const uint32_t blue = 0xFFFF0000u;
  const int slot = GR_Texture_Create_And_Fill(1, 1, &blue, 4);
  Do("shader_set", {0});
  EXPECT_EQ(Num("shader_current"), 0.0);
  GR_Texture_Draw_Stretched(slot, 0, 0, 16, 16, 0xFFFFFFFFu, 1.0f);
  Graphics::Flush();
  EXPECT_EQ(ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight).Pixel(8, 8),
            (std::array<uint8_t, 4>{0, 0, 255, 255}));
  Do("shader_reset", {0});
}

// Matrix arrays take whole mat4s only: 40 reals make two matrices, values 1..16 and 17..32, and
// the last 8 are dropped, so u_m[2] keeps its 0. Fewer than 16 reals are an illegal count and
// change nothing, and a real where an array is needed is an illegal type.
TEST_F(UserShaderGL, UniformArraysAndBadArguments) {
  LoadShaders({GlslShader("sh_arrays", "uniform mat4 u_m[3];\nuniform vec4 u_v[2];\n",
                          "  gl_FragColor = u_m[0][0] + u_m[1][1] + u_m[2][2] + u_v[0] + u_v[1];\n")});
  Do("shader_set", {0});
  const int m = Lookup("shader_get_uniform", 0, "u_m");
  ASSERT_GE(m, 0);
  std::vector<double> forty(40);
  for (size_t i = 0; i < forty.size(); ++i) forty[i] = static_cast<double>(i + 1);
  DoWith("shader_set_uniform_matrix_array", {MakeReal(m), ArrayOf(forty)});
  const GLuint program = ProgramOf(0);
  std::array<float, 16> second{}, third{};
  glGetUniformfv(program, glGetUniformLocation(program, "u_m[1]"), second.data());
  glGetUniformfv(program, glGetUniformLocation(program, "u_m[2]"), third.data());
  EXPECT_EQ(second[0], 17.0f);
  EXPECT_EQ(second[15], 32.0f);
  EXPECT_EQ(third[0], 0.0f);  // two matrices only

  std::string out = Reported([&] { DoWith("shader_set_uniform_matrix_array", {MakeReal(m), ArrayOf(std::vector<double>(15, 9.0))}); });
  EXPECT_NE(out.find("Illegal array count"), std::string::npos) << out;
  glGetUniformfv(program, glGetUniformLocation(program, "u_m[0]"), second.data());
  EXPECT_EQ(second[0], 1.0f);
  out = Reported([&] { DoWith("shader_set_uniform_f_array", {MakeReal(m), MakeReal(3)}); });
  EXPECT_NE(out.find("Illegal argument type"), std::string::npos) << out;

  // Reals padded to whole vec4s.
  const int v = Lookup("shader_get_uniform", 0, "u_v");
  // Six reals pad to two vec4s: u_v[0] gets 1..4 and u_v[1] gets (5,6,0,0).
  DoWith("shader_set_uniform_f_array", {MakeReal(v), ArrayOf({1, 2, 3, 4, 5, 6})});
  EXPECT_EQ(Uniform4(0, "u_v[1]"), (std::array<float, 4>{5.0f, 6.0f, 0.0f, 0.0f}));

  // Fatal (the message goes to the recorded console).
  EXPECT_EXIT(Num("shader_get_name", {7}), testing::ExitedWithCode(1), "");
  Do("shader_reset", {0});
}

// Selecting a shader uploads the ambient colour, the lights and the matrices. Each light's colour
// is multiplied by its enable value: light 1 is on (0.75), light 2 is off (0). The world matrix
// lands in tw_Matrices[2], with its translation 5 at index 12 and its scale 2 at index 0.
TEST_F(UserShaderGL, SelectionUploadsMatricesLightsAndTheBaseStage) {
  LoadShaders({LitShader(), TwoTextureShader()});
  // The scripts' copy: the ambient word's bytes, light 1 on and light 2 off.
  g_AmbientColour = 0xFF000040u;
  g_Light_Direction[0][0] = 0.5f;
  g_Light_Point[2][1] = 3.0f;
  g_Light_Point[2][3] = 40.0f;
  for (int i : {1, 2}) g_Light_Colours[i][0] = 0.75f;
  g_Light_Enable[1] = 1.0f;
  g_LightingEnabled = true;
  const float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
  Graphics::SetMatrix(eMatrix_World, world);

  Do("shader_set", {0});
  EXPECT_EQ(Uniform4(0, "tw_AmbientColour"), (std::array<float, 4>{64.0f / 255.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(Uniform4(0, "tw_Lights_Colour[1]")[0], 0.75f);
  EXPECT_EQ(Uniform4(0, "tw_Lights_Colour[2]")[0], 0.0f);  // times its enable value
  EXPECT_EQ(Uniform4(0, "tw_Lights_Direction[0]")[0], 0.5f);
  EXPECT_EQ(Uniform4(0, "tw_Lights_PosRange[2]"), (std::array<float, 4>{0.0f, 3.0f, 0.0f, 40.0f}));
  float enabled = 0.0f;
  glGetUniformfv(ProgramOf(0), glGetUniformLocation(ProgramOf(0), "tw_LightingEnabled"), &enabled);
  EXPECT_EQ(enabled, 1.0f);
  std::array<float, 16> matrix{};
  glGetUniformfv(ProgramOf(0), glGetUniformLocation(ProgramOf(0), "tw_Matrices[2]"), matrix.data());
  EXPECT_EQ(matrix[12], 5.0f);
  EXPECT_EQ(matrix[0], 2.0f);
  // A shader without tw_BaseTexture sets the default stage to -1; one that has it uses its own
  // base stage, and a reset puts back stage 0.
  EXPECT_EQ(g_DefaultTextureStage, -1);  // no tw_BaseTexture

  Do("shader_set", {1});
  EXPECT_EQ(g_DefaultTextureStage, GetShader(1)->baseStage);
  EXPECT_GE(g_DefaultTextureStage, 0);
  Do("shader_reset", {0});
  EXPECT_EQ(g_DefaultTextureStage, 0);
  // Lighting and the light arrays are globals, so they are reset here for later tests.
  g_LightingEnabled = false;
  ResetLights();
}

// A quad through a shader that shows the batch texture on its left half and a second texture, bound on its
// own stage by script, on its right half.
TEST_F(UserShaderGL, TwoTexturesThroughAUserShaderMatchTheGolden) {
  LoadShaders({TwoTextureShader()});
  std::vector<uint32_t> checks(16 * 16), stripes(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      checks[y * 16 + x] = ((x / 4 + y / 4) & 1) != 0 ? 0xFF0000FFu : 0xFFFFFFFFu;
      stripes[y * 16 + x] = (y / 2 & 1) != 0 ? 0xFF00FF00u : 0xFF202020u;
    }
  const int base = GR_Texture_Create_And_Fill(16, 16, checks.data(), 16 * 16 * 4);
  const int second = GR_Texture_Create_And_Fill(16, 16, stripes.data(), 16 * 16 * 4);
  Do("shader_set", {0});
  const int stage = Lookup("shader_get_sampler_index", 0, "u_second");
  ASSERT_GE(stage, 0);
  ASSERT_NE(stage, GetShader(0)->baseStage);
  DoWith("texture_set_stage", {MakeReal(stage), Ptr(second)});
  // The vertex colour 0xFFFFFF80 tints only the right half through the shader.
  GR_Texture_Draw_Stretched(base, 32, 32, 192, 192, 0xFFFFFF80u, 1.0f);
  Graphics::Flush();
  Do("shader_reset", {0});
  const RgbaImage picture = ReadFramebufferRgba(0, 0, 0, kGLTestWidth, kGLTestHeight);
  EXPECT_TRUE(MatchesGolden(picture, "user_shader_two_textures"));
}

// With NPOT off at creation, 100 x 20 becomes a 128 x 32 texture, so the texel sizes are 1/128 and
// 1/32; an invalid slot gives 1.0.
TEST_F(UserShaderGL, TextureStagesAndTexelSizes) {
  InitTextureResources();
  std::vector<uint32_t> pixels(100 * 20, 0xFFFFFFFFu);
  g_SupportNPOT = false;
  const int slot = GR_Texture_Create_And_Fill(100, 20, pixels.data(), pixels.size() * 4);
  g_SupportNPOT = true;
  EXPECT_DOUBLE_EQ(Num("texture_get_texel_width", {static_cast<double>(slot)}), 1.0 / 128);
  EXPECT_DOUBLE_EQ(Num("texture_get_texel_height", {static_cast<double>(slot)}), 1.0 / 32);
  EXPECT_EQ(Num("texture_get_texel_width", {-1}), 1.0);

  // A sprite frame's page entry: its page goes on the stage.
  QJTPageEntry entry{0, 0, 100, 20, 0, 0, 100, 20, 100, 20, static_cast<int16_t>(slot)};
  TPE_Register(&entry);
  CSprite* sprite = AddTestSprite(100, 20, 0, 1);
  sprite->m_ppTPE = {&entry};
  std::vector<RValue> args = RealCells({0, 0});
  RValue handle = CallByName("sprite_get_texture", args);
  EXPECT_EQ(KindOf(&handle), static_cast<uint32_t>(VALUE_PTR));
  EXPECT_EQ(TextureHandleOf(&entry), reinterpret_cast<intptr_t>(handle.ptr));
  DoWith("texture_set_stage", {MakeReal(1), handle});
  GLint bound = 0;
  glActiveTexture(GL_TEXTURE1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, GR_Texture_Get_Surface(slot)->glName);
  // A handle of -1 puts the blank texture on the stage.
  DoWith("texture_set_stage", {MakeReal(1), Ptr(-1)});
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, g_pBlankTexture->glName);
  // An unknown pointer-looking value is no texture and binds nothing.
  DoWith("texture_set_stage", {MakeReal(1), Ptr(TextureHandleOf(&entry) + 2)});
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, g_pBlankTexture->glName);
  EXPECT_EQ(Num("texture_get_texel_width", {static_cast<double>(TextureHandleOf(&entry) + 2)}), 1.0);
  // Unit 0 is made active again, the unit the other tests expect.
  glActiveTexture(GL_TEXTURE0);
  sprite->m_ppTPE.clear();
  TPE_Unregister(&entry);
}

TEST_F(UserShaderGL, UvDescriptionsOfEntriesSlotsAndSpriteFrames) {
  std::vector<uint32_t> pixels(256 * 256, 0xFFFFFFFFu);
  const int page = GR_Texture_Create_And_Fill(256, 256, pixels.data(), pixels.size() * 4);
  std::array<QJTPageEntry, 4> frames{};
  for (int i = 0; i < 4; ++i) {
    frames[i] = QJTPageEntry{static_cast<int16_t>(16 + 64 * i), 8, 32, 16, 2, 3, 32, 16, 64, 32,
                             static_cast<int16_t>(page)};
    TPE_Register(&frames[i]);
  }
  EXPECT_EQ(Array(CallWith("texture_get_uvs", Ptr(TextureHandleOf(&frames[0])))),
            (std::vector<double>{0.0625, 0.03125, 0.1875, 0.09375, 2, 3, 0.5, 0.5}));
  EXPECT_EQ(Array(CallWith("texture_get_uvs", Ptr(page))),
            (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));

  CSprite* sprite = AddTestSprite(64, 32, 0, 4);
  sprite->m_ppTPE = {&frames[0], &frames[1], &frames[2], &frames[3]};
  // Subimage 5 wraps modulo the 4 frames to frame 1, whose left edge is (16+64)/256 = 80/256; -3
  // wraps to frame 1 as well.
  std::vector<RValue> args = RealCells({0, 5});
  EXPECT_DOUBLE_EQ(Array(CallByName("sprite_get_uvs", args))[0], 80.0 / 256);  // frame 1
  args = RealCells({0, -3});
  EXPECT_DOUBLE_EQ(Array(CallByName("sprite_get_uvs", args))[0], 80.0 / 256);  // -3 wraps to frame 1
  // A negative subimage is the caller's image index, rounded down.
  {
    InstanceWorld world;
    CInstance* self = world.Make(100001, world.Object(0, "obj"));
    self->i_imageindex = 2.7f;
    ArgList call{MakeReal(0), MakeReal(-1)};
    RValue handle = CallByName("sprite_get_texture", self, self, call);
    EXPECT_EQ(reinterpret_cast<intptr_t>(handle.ptr), TextureHandleOf(&frames[2]));
    FREE_RValue(&handle);
  }
  sprite->m_ppTPE.clear();
  args = RealCells({0, 0});
  // A sprite with no frames reports the full 0..1 UVs.
  EXPECT_EQ(Array(CallByName("sprite_get_uvs", args)), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
  // For vector sprites sprite_get_texture returns -1 and reports that they are not supported.
  sprite->m_type = SPRITE_TYPE_VECTOR;
  const std::string out = Reported([&] {
    std::vector<RValue> a = RealCells({0, 0});
    RValue r = CallByName("sprite_get_texture", a);
    EXPECT_EQ(r.val, -1.0);
    FREE_RValue(&r);
  });
  EXPECT_NE(out.find("sprite_get_texture: not supported for vector sprites"), std::string::npos) << out;
  sprite->m_type = SPRITE_TYPE_BITMAP;

  // Slot queries take slots only: an entry handle is a slot not in use.
  EXPECT_EQ(Num("texture_exists", {static_cast<double>(page)}), 1.0);
  EXPECT_EQ(NumOf("texture_exists", Ptr(TextureHandleOf(&frames[0]))), 0.0);
  EXPECT_EQ(NumOf("texture_get_width", Ptr(TextureHandleOf(&frames[0]))), 1.0);
  for (QJTPageEntry& e : frames) TPE_Unregister(&e);
}

// A power of two is stored; 3 exits with code 1 in the death-test child, so this process still
// holds 2, which TearDown puts back to 1.
TEST_F(UserShaderGL, GlobalScaleTakesPowersOfTwoOnly) {
  Do("texture_global_scale", {2});
  EXPECT_EQ(g_TextureScale, 2);
  EXPECT_EXIT(Do("texture_global_scale", {3}), testing::ExitedWithCode(1), "");
  EXPECT_EQ(g_TextureScale, 2);
}

}  // namespace
