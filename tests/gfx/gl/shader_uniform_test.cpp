// The uniform setters of the active user shader, and the raw location forms.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "code/error.h"
#include "gfx/display_state.h"
#include "gfx/gl_capabilities.h"
#include "gfx/shader.h"
#include "gfx/shader_program.h"
#include "gfx/shader_uniform_set.h"
#include "gfx/shader_user.h"
#include "support/gl_call_recorder.h"
#include "support/gl_fixture.h"
#include "support/gl_readback.h"

namespace {
// The vertex stage multiplies each 2D position by u_mat4, so the matrix upload in the last test
// alone decides where the drawn quad lands in the target.
const char* const kVertex =
    "#version 120\nattribute vec2 in_Position;\nuniform mat4 u_mat4;\n"
    "void main() { gl_Position = u_mat4 * vec4(in_Position, 0.0, 1.0); }\n";
// Every uniform is used, so each stays active.
const char* const kFragment =
    "#version 120\nuniform vec2 u_vec2;\nuniform vec4 a[2];\nuniform vec4 c[1];\nuniform vec3 b[2];\n"
    "uniform mat3 u_mat3;\nuniform ivec2 u_ivec2;\nuniform bool u_bool;\nuniform int k[3];\nuniform mat2 m2[2];\n"
    "void main() { gl_FragColor = vec4(u_vec2, 0.0, 0.0) + a[0] + a[1] + c[0] + vec4(b[0] + b[1], 0.0) +"
    " vec4(u_mat3[0], 0.0) + vec4(vec2(u_ivec2), 0.0, 0.0) + (u_bool ? vec4(1.0) : vec4(0.0)) +"
    " vec4(float(k[0] + k[1] + k[2])) + vec4(m2[0][0], m2[1][1]); }\n";

// Each test starts with one program built from both sources, registered as the active user shader
// and bound. The helpers read values back from GL by uniform name, so each assertion checks what
// reached the driver and not the setters' own bookkeeping. The fragment arrays differ in type and
// length so that each setter meets a limit: c[1] for the oversized case, k[3] for integers, m2[2]
// for matrix arrays.
class ShaderUniformTest : public GLTest {
 protected:
  // Order matters: the shader must load before Shader_Get can give its program, and
  // g_ActiveUserShader must point at it before any setter runs, since a null active shader makes
  // every setter refuse.
  void SetUp() override {
    GLTest::SetUp();
    g_GraphicsInitialised = true;  // the flush of the integer and matrix forms reaches GL
    // Slots 2 and 3 of the sources array take the vertex and the fragment text.
    shader_.sources[2] = kVertex;
    shader_.sources[3] = kFragment;
    // The compiler's error text is printed on failure; the null check keeps a null pointer out of
    // the stream.
    ASSERT_TRUE(Shader_Load(&shader_)) << (shader_.errorText ? shader_.errorText : "");
    program_ = static_cast<GLuint>(Shader_Get(shader_.compiledIndex)->program);
    g_ActiveUserShader = &shader_;
    BindShader(program_);
  }
  // Restores every global the tests change: the active shader and g_UsingGL2 that the refusal
  // cases alter, and the pending and active program indices and dirty flag that the integer form's
  // flush updates. INITIALIZE_Code_Error clears the fatal state the oversized and illegal-texture
  // cases leave behind.
  void TearDown() override {
    g_ActiveUserShader = nullptr;
    DeleteShaderManagerResources();
    g_NextActiveUserShaderM = g_ActiveUserShaderM = -1;
    g_ShaderDirtyM = false;
    g_UsingGL2 = 1;
    g_GraphicsInitialised = false;
    INITIALIZE_Code_Error();
    GLTest::TearDown();
  }

  // Turns a uniform name into the index the setters take. A negative handle fails the test but is
  // still returned, and the setter that receives it then refuses it.
  int Handle(const char* name) {
    const int handle = Shader_Get_Uniform_Handle(&shader_, name);
    EXPECT_GE(handle, 0) << name;
    return handle;
  }
  // Reads N floats by location. For a name such as "a[1]" the location is that element's, so only
  // that element is returned. The value-initialised array stays zero if GL writes nothing.
  template <size_t N>
  std::array<float, N> Floats(const char* name) {
    std::array<float, N> values{};
    glGetUniformfv(program_, glGetUniformLocation(program_, name), values.data());
    return values;
  }
  // The integer twin of Floats, used for ivec, bool and int array uniforms.
  template <size_t N>
  std::array<int, N> Ints(const char* name) {
    std::array<int, N> values{};
    glGetUniformiv(program_, glGetUniformLocation(program_, name), values.data());
    return values;
  }

  // Owned by the fixture. g_ActiveUserShader points at it during each test, and TearDown clears
  // that pointer first.
  Shader shader_;
  GLuint program_ = 0;
};

// Shader_Set_Uniform_F takes a component count and four values, and it caps the count at the
// uniform's columns. Four values sent to a vec2 therefore make one glUniform2fv call of one
// element and never reach glUniform4fv.
TEST_F(ShaderUniformTest, VectorSetterSendsAtMostTheUniformsColumns) {
  GLCallRecorder<&epoxy_glUniform2fv> two;
  GLCallRecorder<&epoxy_glUniform4fv> four;
  EXPECT_TRUE(Shader_Set_Uniform_F(Handle("u_vec2"), 4, 1.5f, 2.5f, 3.5f, 4.5f));
  ASSERT_EQ(two.Count(), 1u);
  EXPECT_EQ(four.Count(), 0u);
  EXPECT_EQ(std::get<1>(two.calls[0]), 1);  // one element
  EXPECT_EQ(Floats<2>("u_vec2"), (std::array<float, 2>{1.5f, 2.5f}));

  // Fewer values than columns: only those components.
  EXPECT_TRUE(Shader_Set_Uniform_F(Handle("a"), 2, 7, 8, 0, 0));
  // A count of 2 writes only x and y of a[0]. The z and w components keep the zero a uniform holds
  // after linking.
  EXPECT_EQ(Floats<4>("a[0]"), (std::array<float, 4>{7, 8, 0, 0}));

  // Integer and boolean forms truncate.
  EXPECT_TRUE(Shader_Set_Uniform_I(Handle("u_ivec2"), 2, 3.9, -2.7, 0, 0));
  EXPECT_EQ(Ints<2>("u_ivec2"), (std::array<int, 2>{3, -2}));
  // The boolean form sends 1.0 as the integer 1, which reads back as true.
  EXPECT_TRUE(Shader_Set_Uniform_B(Handle("u_bool"), 1, 1.0, 0, 0, 0));
  EXPECT_EQ(Ints<1>("u_bool")[0], 1);
  EXPECT_FALSE(Shader_Set_Uniform_F(Handle("u_vec2"), 0, 1, 2, 3, 4)) << "no components to send";
}

// Shader_Set_Uniform_FA splits a flat array into elements of the uniform's column count and rounds
// a partial last element up. The missing components are filled with zeros.
TEST_F(ShaderUniformTest, FloatArraysSendWholeAndPartialElements) {
  // Each call is given a count that stops short of the buffer's end; the 9s after it must never reach GL.
  // 6 values to vec4 a[2]: 2 elements, the second completed with zeros.
  const std::vector<float> six = {1, 2, 3, 4, 5, 6, 9, 9};
  GLCallRecorder<&epoxy_glUniform4fv> four;
  EXPECT_TRUE(Shader_Set_Uniform_FA(Handle("a"), 6, six.data()));
  ASSERT_EQ(four.Count(), 1u);
  // Tuple element 1 is glUniform4fv's element count: both elements go up in one call.
  EXPECT_EQ(std::get<1>(four.calls[0]), 2);
  EXPECT_EQ(Floats<4>("a[0]"), (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_EQ(Floats<4>("a[1]"), (std::array<float, 4>{5, 6, 0, 0}));

  // 4 values (3 padded to 4 by a caller) to vec3 b[2]: 2 elements, the second (0, 0, 0).
  const std::vector<float> padded = {1, 2, 3, 0, 9, 9};
  // Four floats over vec3 give 2 elements: (1, 2, 3), then the fourth value 0 followed by two
  // filled zeros.
  EXPECT_TRUE(Shader_Set_Uniform_FA(Handle("b"), 4, padded.data()));
  EXPECT_EQ(Floats<3>("b[0]"), (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(Floats<3>("b[1]"), (std::array<float, 3>{0, 0, 0}));

  // Matrix uniforms: whole matrices only.
  const std::vector<float> matrices = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Nine floats over mat2 make floor(9 / 4) = 2 whole matrices. The ninth value is dropped, and
  // m2[1] is values 5 to 8.
  EXPECT_TRUE(Shader_Set_Uniform_FA(Handle("m2"), 9, matrices.data()));
  EXPECT_EQ(Floats<4>("m2[1]"), (std::array<float, 4>{5, 6, 7, 8}));
  // The recorder is created after the first upload, so it sees only the call below.
  GLCallRecorder<&epoxy_glUniformMatrix2fv> none;
  // Three floats are less than one mat2, so nothing is sent, yet the call still reports success.
  EXPECT_TRUE(Shader_Set_Uniform_FA(Handle("m2"), 3, matrices.data()));
  EXPECT_EQ(none.Count(), 0u);
}

// c holds one vec4, and 7 floats would need 2 elements. The setter raises a fatal error, uploads
// nothing and still returns true.
TEST_F(ShaderUniformTest, OversizedFloatArrayIsFatalAndSendsNothing) {
  // Set before the error is raised, as in every case here that reads Display_Error_Message.
  g_fNoErrorWindow = true;
  const std::vector<float> seven(7, 1.0f);
  GLCallRecorder<&epoxy_glUniform4fv> four;
  EXPECT_TRUE(Shader_Set_Uniform_FA(Handle("c"), 7, seven.data()));
  EXPECT_EQ(four.Count(), 0u);
  ASSERT_NE(Display_Error_Message, nullptr);
  EXPECT_NE(std::string(Display_Error_Message->get()).find("shader_set_uniform_f_array: Array too large for shader"),
            std::string::npos);
  EXPECT_TRUE(aborterror) << "fatal";
  // c[0] still being zero shows that not even the part that would fit was written.
  EXPECT_EQ(Floats<4>("c[0]"), (std::array<float, 4>{0, 0, 0, 0}));
}

// The integer array form follows the same element rules, and it converts to floats when the target
// is a matrix.
TEST_F(ShaderUniformTest, IntegerArraysAndMatrices) {
  const std::vector<int> ints = {4, 5, 6, 7};
  // Three ints over int k[3] are three elements. The fourth int lies past the count.
  EXPECT_TRUE(Shader_Set_Uniform_IA(Handle("k"), 3, ints.data()));
  EXPECT_EQ(Ints<1>("k[2]")[0], 6);
  // Four ints fill exactly one mat2.
  EXPECT_TRUE(Shader_Set_Uniform_IA(Handle("m2"), 4, ints.data()));  // converted to floats
  EXPECT_EQ(Floats<4>("m2[0]"), (std::array<float, 4>{4, 5, 6, 7}));

  // Distinct values 0 to 15 make any reordering or transposition visible in the readback.
  std::array<float, 16> matrix{};
  for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(i);
  // With a count of 1, one 4 x 4 matrix goes up. Reading back the same sequence shows it is stored
  // as given.
  EXPECT_TRUE(Shader_Set_Uniform_Matrix_N(Handle("u_mat4"), 1, matrix.data()));
  EXPECT_EQ(Floats<16>("u_mat4"), matrix);
  GLCallRecorder<&epoxy_glUniformMatrix4fv> sends;
  // The recorder above shows the refusal of u_mat3 sends nothing, not even through the 4 x 4 entry
  // point.
  EXPECT_FALSE(Shader_Set_Uniform_Matrix_N(Handle("u_mat3"), 1, matrix.data())) << "3 columns";
  EXPECT_EQ(sends.Count(), 0u);
}

// Each case breaks one of the conditions all six setters share: an index in [0, uniformCount), a
// non-null active user shader and a nonzero g_UsingGL2. Every setter must return false with no
// upload.
TEST_F(ShaderUniformTest, RefusedIndicesSendNothing) {
  // An index equal to uniformCount is the first one past the end.
  const int count = Shader_Get(shader_.compiledIndex)->uniformCount;
  const float values[16] = {};
  const int ints[4] = {};
  GLCallRecorder<&epoxy_glUniform1fv> f1;
  GLCallRecorder<&epoxy_glUniform1iv> i1;
  GLCallRecorder<&epoxy_glUniform4fv> f4;
  GLCallRecorder<&epoxy_glUniformMatrix4fv> m4;
  const struct {
    const char* what;
    int index;
    bool userShader;
    int usingGL2;
  } cases[] = {{"index -1", -1, true, 1},
               {"index at the count", count, true, 1},
               {"no user shader", 0, false, 1},
               {"shader path off", 0, true, 0}};
  // Each case sets both globals itself, so an earlier case's values never carry over. TearDown
  // puts them back afterwards.
  for (const auto& c : cases) {
    g_ActiveUserShader = c.userShader ? &shader_ : nullptr;
    g_UsingGL2 = c.usingGL2;
    EXPECT_FALSE(Shader_Set_Uniform_F(c.index, 1, 1, 2, 3, 4)) << c.what;
    EXPECT_FALSE(Shader_Set_Uniform_I(c.index, 1, 1, 2, 3, 4)) << c.what;
    EXPECT_FALSE(Shader_Set_Uniform_B(c.index, 1, 1, 2, 3, 4)) << c.what;
    EXPECT_FALSE(Shader_Set_Uniform_FA(c.index, 4, values)) << c.what;
    EXPECT_FALSE(Shader_Set_Uniform_IA(c.index, 4, ints)) << c.what;
    EXPECT_FALSE(Shader_Set_Uniform_Matrix_N(c.index, 1, values)) << c.what;
  }
  EXPECT_EQ(f1.Count() + i1.Count() + f4.Count() + m4.Count(), 0u);

  // A user shader whose program is gone.
  g_ActiveUserShader = &shader_;
  g_UsingGL2 = 1;
  // Once the manager's resources are freed the program is gone, so even index 0 with every flag
  // set is refused.
  FreeShaderManagerResources();
  EXPECT_FALSE(Shader_Set_Uniform_F(0, 1, 1, 2, 3, 4));
}

// The overloads that take a raw GL location and a value pointer skip the index table. Location -1
// or a null pointer sends nothing.
TEST_F(ShaderUniformTest, LocationFormsAndUntransposedMatrices) {
  // -1 and null values send nothing.
  GLCallRecorder<&epoxy_glUniform2fv> two;
  const float pair[2] = {3, 4};
  // The arguments are the location, 2 components, 1 element and the values.
  Shader_Set_Uniform_F(-1, 2, 1, pair);
  Shader_Set_Uniform_F(glGetUniformLocation(program_, "u_vec2"), 2, 1, nullptr);
  EXPECT_EQ(two.Count(), 0u);
  Shader_Set_Uniform_F(glGetUniformLocation(program_, "u_vec2"), 2, 1, pair);
  EXPECT_EQ(Floats<2>("u_vec2"), (std::array<float, 2>{3, 4}));

  // The integer form flushes first: a pending program is committed before the upload.
  const int other = Shader_Add(kVertex, kFragment, nullptr, nullptr, 0, nullptr);
  ASSERT_GE(other, 0);
  Shader_SetM(shader_.compiledIndex);
  const int three[3] = {1, 2, 3};
  // Three one-component elements go to k, so k[1] reads 2. The sum 1 + 2 + 3 = 6 also feeds the
  // fragment's vec4(float(...)) term later.
  Shader_Set_Uniform_I(glGetUniformLocation(program_, "k"), 1, 3, three);
  EXPECT_EQ(g_ActiveUserShaderM, shader_.compiledIndex);
  EXPECT_FALSE(g_ShaderDirtyM);
  EXPECT_EQ(Ints<1>("k[1]")[0], 2);

  // A row-major translation matrix (row vectors, translation in the fourth row) goes up as it is stored
  // and moves a quad over the left half of a 64 x 32 target onto the right half.
  GLuint colour = 0, framebuffer = 0;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glViewport(0, 0, 64, 32);
  glClear(GL_COLOR_BUFFER_BIT);
  // GL reads these 16 floats column-major, so uploaded untransposed the last four become the
  // translation column with an x offset of 1. In clip space that is half the 2-unit width, which
  // is 32 pixels.
  const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
  Shader_Set_Uniform_Matrix(glGetUniformLocation(program_, "u_mat4"), 4, 1, translate);
  const float u_vec2[2] = {1, 1};
  // The alpha comes from the other terms. k's sum adds 6.0 to every channel, so drawn pixels have
  // nonzero alpha while cleared pixels are expected to keep 0.
  Shader_Set_Uniform_F(glGetUniformLocation(program_, "u_vec2"), 2, 1, u_vec2);  // colour (1, 1, 0, 0) + ...
  // Two triangles cover x from -1 to 0, the left half. After the +1 offset they cover 0 to 1, the
  // right half.
  const float quad[] = {-1, -1, 0, -1, 0, 1, -1, -1, 0, 1, -1, 1};
  const GLint position = glGetAttribLocation(program_, "in_Position");
  glEnableVertexAttribArray(static_cast<GLuint>(position));
  glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, 0, quad);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisableVertexAttribArray(static_cast<GLuint>(position));
  const RgbaImage image = ReadFramebufferRgba(framebuffer, 0, 0, 64, 32);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &colour);
  // Pixel x 10 lies in the left half and x 50 in the right half of the 64-wide target.
  EXPECT_EQ(image.Pixel(10, 16)[3], 0) << "left half untouched";
  EXPECT_NE(image.Pixel(50, 16)[3], 0) << "right half drawn";
}
}  // namespace
