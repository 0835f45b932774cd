// Linking GLSL pairs into the compiled program list: tables, binding, the pending program, rebuilding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/rvalue.h"
#include "gfx/gl_capabilities.h"
#include "support/recording_console.h"

#include "gfx/shader.h"
#include "gfx/shader_program.h"
#include "gfx/shader_user.h"
#include "support/gl_call_recorder.h"
#include "support/gl_fixture.h"

namespace {
// A minimal GLSL 1.20 pair with position and colour attributes and no uniforms or samplers.
const char* const kVertex =
    "#version 120\n"
    "attribute vec3 in_Position;\nattribute vec4 in_Colour;\nvarying vec4 v_colour;\n"
    "void main() { v_colour = in_Colour; gl_Position = vec4(in_Position, 1.0); }\n";
const char* const kFragment =
    "#version 120\nvarying vec4 v_colour;\nvoid main() { gl_FragColor = v_colour; }\n";

// TearDown also clears the pending and in-force program indices, the dirty flag and the active
// user shader, so one test's choices never reach the next.
class ShaderProgramTest : public GLTest {
 protected:
  void TearDown() override {
    DeleteShaderManagerResources();
    g_NextActiveUserShaderM = g_ActiveUserShaderM = -1;
    g_ShaderDirtyM = false;
    g_ActiveUserShader = nullptr;
    GLTest::TearDown();
  }
};

// The sampler records of an entry as (name, stage), in table order.
std::vector<std::pair<std::string, int>> Samplers(const GLSLShader* entry) {
  // Copies each sampler record in table order so that whole tables can be compared with ==.
  std::vector<std::pair<std::string, int>> result;
  for (int i = 0; i < entry->samplerCount; ++i) result.emplace_back(entry->samplers[i].name, entry->samplers[i].stage);
  return result;
}

TEST_F(ShaderProgramTest, ValidPairLinksAndRecordsLocations) {
  char* error = nullptr;
  bool fragmentError = true;
  // The arguments are the vertex text, the fragment text, an optional error-log out pointer, an
  // optional fragment-stage flag, and a count with an array of explicit attribute names; the
  // result is the new list index or -1.
  const int index = Shader_Add(kVertex, kFragment, &error, &fragmentError, 0, nullptr);
  ASSERT_EQ(index, 0);
  EXPECT_EQ(error, nullptr);
  const GLSLShader* entry = Shader_Get(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->program, -1);
  EXPECT_GE(entry->attributes[ATTRIBUTE_POSITION], 0);
  EXPECT_GE(entry->attributes[ATTRIBUTE_COLOUR], 0);
  // Attributes and built-in uniforms that the shader does not declare read -1, and lastMatrixSetId
  // starts at -1.
  EXPECT_EQ(entry->attributes[ATTRIBUTE_NORMAL], -1);
  EXPECT_EQ(entry->builtinUniforms[BUILTIN_MATRICES], -1);
  EXPECT_EQ(entry->lastMatrixSetId, -1);
  // Shader_Get returns null for any index outside the list.
  EXPECT_EQ(Shader_Get(1), nullptr);
  EXPECT_EQ(Shader_Get(-1), nullptr);
  EXPECT_EQ(g_currentNativeShaderID, 0u);  // the table pass binds and unbinds

  // Null or empty texts build nothing and leave the list alone.
  EXPECT_EQ(Shader_Add("", kFragment, &error, &fragmentError, 0, nullptr), -1);
  EXPECT_EQ(Shader_Add(kVertex, nullptr, &error, &fragmentError, 0, nullptr), -1);
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(g_Shaders.count, 1);
}

TEST_F(ShaderProgramTest, CompileErrorsKeepTheLogAndTellTheStage) {
  const char* const brokenFragment = "#version 120\nvoid main() { gl_FragColor = undefined_thing; }\n";
  const char* const brokenVertex = "#version 120\nvoid main() { gl_Position = 1; }\n";
  Shader shader;
  // sources[2] and sources[3] hold the vertex and fragment texts that Shader_Load(Shader*)
  // compiles.
  shader.sources[2] = kVertex;
  shader.sources[3] = brokenFragment;
  EXPECT_FALSE(Shader_Load(&shader));
  // On failure compiledIndex stays -1, fragmentError names the failing stage, and errorText holds
  // the driver's log.
  EXPECT_EQ(shader.compiledIndex, -1);
  EXPECT_TRUE(shader.fragmentError);
  ASSERT_NE(shader.errorText, nullptr);
  EXPECT_NE(std::string(shader.errorText).find("undefined_thing"), std::string::npos) << shader.errorText;

  shader.sources[2] = brokenVertex;
  shader.sources[3] = kFragment;
  EXPECT_FALSE(Shader_Load(&shader));
  EXPECT_FALSE(shader.fragmentError);
  ASSERT_NE(shader.errorText, nullptr);
  EXPECT_EQ(std::string(shader.errorText).find("undefined_thing"), std::string::npos) << "the old text is replaced";
  // Failed loads add no entries.
  EXPECT_EQ(g_Shaders.count, 0);

  // A link error (a varying the vertex stage never writes is fine; a missing main is not).
  const char* const noMain = "#version 120\nvarying vec4 v_colour;\nvoid helper() { gl_FragColor = v_colour; }\n";
  char* error = nullptr;
  bool fragmentError = true;
  // Both stages compile, so fragmentError is false; the link log comes back as a non-empty string
  // that the caller frees with QJStrFree.
  EXPECT_EQ(Shader_Add(kVertex, noMain, &error, &fragmentError, 0, nullptr), -1);
  EXPECT_FALSE(fragmentError);
  ASSERT_NE(error, nullptr);
  EXPECT_GT(strlen(error), 0u);
  QJStrFree(error);
}

TEST_F(ShaderProgramTest, CompileErrorIsReportedOnTheDebugConsole) {
  const char* const broken = "#version 120\nvoid main() { gl_FragColor = missing_value; }\n";
  ConsoleRecording console;
  char* error = nullptr;
  EXPECT_EQ(Shader_Add(kVertex, broken, &error, nullptr, 0, nullptr), -1);
  ASSERT_NE(error, nullptr);
  // A compile failure prints three debug lines: a heading with the log, the source framed by
  // newlines, and the copied log.
  const std::vector<std::string> want = {std::string("Error compiling shader:\n") + error + "\n",
                                         std::string("\n") + broken + "\n", std::string("Copying error ") + error + "\n"};
  EXPECT_EQ(console.debug.messages, want);
  QJStrFree(error);

  // A driver that reports a log length of 1 or less still gives its whole log (read with room for 1024); one
  // that reports an absurd length gets a bounded block and still the log.
  GLCallRecorder<&epoxy_glGetShaderiv> lengths;
  for (GLint reported : {1, 0x7FFFFFFF}) {
    // The after-hook overwrites the driver's GL_INFO_LOG_LENGTH answer, first with 1 and then with
    // INT_MAX, while the real log stays available.
    lengths.after = [reported](GLuint, GLenum name, GLint* value) {
      if (name == GL_INFO_LOG_LENGTH) *value = reported;
    };
    char* log = nullptr;
    EXPECT_EQ(Shader_Add(kVertex, broken, &log, nullptr, 0, nullptr), -1);
    ASSERT_NE(log, nullptr);
    EXPECT_NE(std::string(log).find("missing_value"), std::string::npos) << log;
    QJStrFree(log);
  }

  // Without the shader path nothing is compiled.
  g_UsingGL2 = 0;
  Shader user;
  user.sources[2] = kVertex;
  user.sources[3] = kFragment;
  console.debug.messages.clear();
  EXPECT_FALSE(Shader_Load(&user));
  g_UsingGL2 = 1;
  EXPECT_EQ(console.debug.messages, std::vector<std::string>{"NOGL2!!! Shader_Load\n"});
  EXPECT_EQ(g_Shaders.count, 0);
}

TEST_F(ShaderProgramTest, SamplerStagesFollowBaseTextureRule) {
  const std::string withBase =
      "#version 120\nuniform sampler2D tex1;\nuniform sampler2D tw_BaseTexture;\nuniform sampler2D tex2;\n"
      "uniform samplerCube cube;\n"
      "void main() { gl_FragColor = texture2D(tex1, vec2(0.0)) + texture2D(tw_BaseTexture, vec2(0.0)) +"
      " texture2D(tex2, vec2(0.0)) + textureCube(cube, vec3(1.0)); }\n";
  const std::string withoutBase =
      "#version 120\nuniform sampler2D tex1;\nuniform sampler2D texB;\nuniform sampler2D tex2;\n"
      "void main() { gl_FragColor = texture2D(tex1, vec2(0.0)) + texture2D(texB, vec2(0.0)) +"
      " texture2D(tex2, vec2(0.0)); }\n";
  // When tw_BaseTexture is declared it takes stage 0 and the other 2D samplers count from 1 in
  // declaration order; without it they count from 0.
  const struct {
    const std::string& source;
    std::vector<std::pair<std::string, int>> want;
  } cases[] = {{withBase, {{"tex1", 1}, {"tw_BaseTexture", 0}, {"tex2", 2}}},
               {withoutBase, {{"tex1", 0}, {"texB", 1}, {"tex2", 2}}}};
  for (const auto& c : cases) {
    const int index = Shader_Add(kVertex, c.source.c_str(), nullptr, nullptr, 0, nullptr);
    ASSERT_GE(index, 0);
    const GLSLShader* entry = Shader_Get(index);
    EXPECT_EQ(Samplers(entry), c.want);  // the cube sampler has no record
    EXPECT_EQ(entry->uniformCount, 0) << "samplers are not uniforms of the table";
    for (int i = 0; i < entry->samplerCount; ++i) {
      GLint stage = -1;
      // The sampler uniform's value in the linked program equals the recorded stage, so the stages
      // are written into the program itself and not only into the table.
      glGetUniformiv(static_cast<GLuint>(entry->program), entry->samplers[i].location, &stage);
      EXPECT_EQ(stage, entry->samplers[i].stage) << entry->samplers[i].name;
    }
  }
  Shader user;
  user.sources[2] = kVertex;
  user.sources[3] = withBase.c_str();
  ASSERT_TRUE(Shader_Load(&user));
  // baseStage is 0 when tw_BaseTexture is declared; Shader_Get_Sampler_Index returns a sampler's
  // stage, and -1 for the cube sampler, which has no record, or for a null shader.
  EXPECT_EQ(user.baseStage, 0);
  EXPECT_EQ(Shader_Get_Sampler_Index(&user, "tex2"), 2);
  EXPECT_EQ(Shader_Get_Sampler_Index(&user, "cube"), -1);
  EXPECT_EQ(Shader_Get_Sampler_Index(nullptr, "tex2"), -1);
}

TEST_F(ShaderProgramTest, UniformTableHasColumnsRowsAndArraySizes) {
  const char* const fragment =
      "#version 120\nuniform vec2 u_vec2;\nuniform mat3 u_mat3;\nuniform bool u_bool;\nuniform vec4 a[2];\n"
      "uniform mat4 tw_Matrices[5];\nuniform float tw_FogStart;\n"
      "void main() { gl_FragColor = vec4(u_vec2, 0.0, 0.0) + vec4(u_mat3[0], 0.0) + (u_bool ? vec4(1.0) : "
      "vec4(0.0)) + a[0] + a[1] + tw_Matrices[4][0] + vec4(tw_FogStart); }\n";
  const int index = Shader_Add(kVertex, fragment, nullptr, nullptr, 0, nullptr);
  ASSERT_GE(index, 0);
  const GLSLShader* entry = Shader_Get(index);
  const struct {
    const char* name;
    uint32_t type;
    int columns, rows, arraySize;
  } want[] = {{"u_vec2", GL_FLOAT_VEC2, 2, 1, 1},      {"u_mat3", GL_FLOAT_MAT3, 3, 3, 1},
              {"u_bool", GL_BOOL, 1, 1, 1},            {"a[0]", GL_FLOAT_VEC4, 4, 1, 2},
              {"tw_Matrices[0]", GL_FLOAT_MAT4, 4, 4, 5}, {"tw_FogStart", GL_FLOAT, 1, 1, 1}};
  // Six uniforms are listed, one per declaration; each array appears once under its "[0]" name
  // together with its array size.
  ASSERT_EQ(entry->uniformCount, 6);
  for (const auto& w : want) {
    const ShaderUniform* found = nullptr;
    for (int i = 0; i < entry->uniformCount; ++i)
      if (std::string(entry->uniforms[i].name) == w.name) found = &entry->uniforms[i];
    ASSERT_NE(found, nullptr) << w.name;
    EXPECT_EQ(found->type, w.type) << w.name;
    EXPECT_EQ(found->columns, w.columns) << w.name;
    EXPECT_EQ(found->rows, w.rows) << w.name;
    // elements is always columns times rows, e.g. 3 x 3 = 9 for mat3.
    EXPECT_EQ(found->elements, w.columns * w.rows) << w.name;
    EXPECT_EQ(found->arraySize, w.arraySize) << w.name;
    EXPECT_EQ(found->location, glGetUniformLocation(static_cast<GLuint>(entry->program), w.name)) << w.name;
  }
  EXPECT_NE(entry->builtinUniforms[BUILTIN_MATRICES], -1);
  EXPECT_NE(entry->builtinUniforms[BUILTIN_FOG_START], -1);
  // A declared tw_FogStart fills its built-in slot, while the undeclared fog colour stays -1.
  EXPECT_EQ(entry->builtinUniforms[BUILTIN_FOG_COLOUR], -1);

  // Handles match by GL location, so an array answers to its bare name and to "[0]"; other elements and
  // unknown names have none.
  Shader user;
  user.sources[2] = kVertex;
  user.sources[3] = fragment;
  ASSERT_TRUE(Shader_Load(&user));
  const int handle = Shader_Get_Uniform_Handle(&user, "a");
  ASSERT_GE(handle, 0);
  EXPECT_EQ(Shader_Get_Uniform_Handle(&user, "a[0]"), handle);
  // Only the first element's location is recorded, so "a[1]" has no handle.
  EXPECT_EQ(Shader_Get_Uniform_Handle(&user, "a[1]"), -1);
  EXPECT_EQ(Shader_Get_Uniform_Handle(&user, "nothing"), -1);
  EXPECT_EQ(Shader_Get_Uniform_Handle(nullptr, "a"), -1);
  // The user shader's matrices slot holds the same handle as a lookup by name; an undeclared
  // lighting-enabled uniform gives -1.
  EXPECT_EQ(user.uniformIndices[USER_UNIFORM_MATRICES], Shader_Get_Uniform_Handle(&user, "tw_Matrices"));
  EXPECT_EQ(user.uniformIndices[USER_UNIFORM_LIGHTING_ENABLED], -1);
}

TEST_F(ShaderProgramTest, ColumnsAndRowsByType) {
  const struct {
    uint32_t type;
    int columns, rows;
  } cases[] = {{GL_INT, 1, 1},        {GL_FLOAT, 1, 1},       {GL_BOOL, 1, 1},        {GL_FLOAT_VEC2, 2, 1},
               {GL_INT_VEC2, 2, 1},   {GL_BOOL_VEC2, 2, 1},   {GL_FLOAT_MAT2, 2, 2},  {GL_FLOAT_VEC3, 3, 1},
               {GL_INT_VEC3, 3, 1},   {GL_BOOL_VEC3, 3, 1},   {GL_FLOAT_MAT3, 3, 3},  {GL_FLOAT_VEC4, 4, 1},
               {GL_FLOAT_MAT4, 4, 4}, {GL_FLOAT_MAT2x3, 4, 1}, {GL_SAMPLER_2D, 4, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(ShaderUniformColumns(c.type), c.columns) << std::hex << c.type;
    EXPECT_EQ(ShaderUniformRows(c.type), c.rows) << std::hex << c.type;
  }
}

TEST_F(ShaderProgramTest, ExplicitAttributesGetUsagesAndUsageIndices) {
  const char* const vertex =
      "#version 120\nattribute vec3 in_Position;\nattribute vec4 in_Colour;\nattribute vec4 in_Color1;\n"
      "attribute vec2 in_TextureCoord;\nattribute vec2 in_Foo;\nvarying vec4 v_colour;\n"
      "void main() { v_colour = in_Colour + in_Color1 + vec4(in_TextureCoord, in_Foo);"
      " gl_Position = vec4(in_Position, 1.0); }\n";
  const char* const names[] = {"in_Position", "in_Colour", "in_Color1", "in_TextureCoord", "in_Foo"};
  const int index = Shader_Add(vertex, kFragment, nullptr, nullptr, 5, names);
  ASSERT_GE(index, 0);
  const GLSLShader* entry = Shader_Get(index);
  ASSERT_EQ(entry->explicitCount, 5);
  // Position is usage 1, colours are 2 and texture coordinates are 4; each usage index counts
  // earlier names of the same usage, so in_Color1 gets 1 and in_Foo gets 1.
  EXPECT_EQ(std::vector<int>(entry->explicitUsages, entry->explicitUsages + 5), (std::vector<int>{1, 2, 2, 4, 4}));
  EXPECT_EQ(std::vector<int>(entry->explicitUsageIndices, entry->explicitUsageIndices + 5),
            (std::vector<int>{0, 0, 1, 0, 1}));
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(entry->explicitLocations[i], glGetAttribLocation(static_cast<GLuint>(entry->program), names[i]));

  // The colour names: in_Colour/in_Color with no number or 0 to 16; anything else counts as a texture
  // coordinate, and in_Normal is a normal.
  const char* const more[] = {"in_Colour16", "in_Color0", "in_Colour17", "in_Colour01", "in_Normal", "in_Colours"};
  // in_Colour16 and in_Color0 are colours with indices 0 and 1, so the index follows list order
  // and not the name's number; in_Colour17, in_Colour01 and in_Colours fall to texture coordinates
  // (indices 0, 1, 2), and in_Normal is usage 3.
  const int second = Shader_Add(kVertex, kFragment, nullptr, nullptr, 6, more);
  ASSERT_GE(second, 0);
  const GLSLShader* other = Shader_Get(second);
  EXPECT_EQ(std::vector<int>(other->explicitUsages, other->explicitUsages + 6), (std::vector<int>{2, 2, 4, 4, 3, 4}));
  EXPECT_EQ(std::vector<int>(other->explicitUsageIndices, other->explicitUsageIndices + 6),
            (std::vector<int>{0, 1, 0, 1, 0, 2}));
  // kVertex declares none of these names, so the first location is -1.
  EXPECT_EQ(other->explicitLocations[0], -1);  // not declared by that vertex stage
}

TEST_F(ShaderProgramTest, BindShaderSkipsRepeatsAndFollowsEveryUseProgram) {
  GLCallRecorder<&epoxy_glUseProgram> uses;
  const int index = Shader_Add(kVertex, kFragment, nullptr, nullptr, 0, nullptr);
  ASSERT_GE(index, 0);
  const GLuint program = static_cast<GLuint>(Shader_Get(index)->program);
  // The table pass made the program current and unbound it again.
  ASSERT_EQ(uses.Count(), 2u);
  EXPECT_EQ(std::get<0>(uses.calls[0]), program);
  EXPECT_EQ(std::get<0>(uses.calls[1]), 0u);
  EXPECT_EQ(g_currentNativeShaderID, 0u);

  uses.Clear();
  // BindShader skips glUseProgram when the program is already g_currentNativeShaderID, so the
  // repeat adds no call.
  BindShader(program);
  BindShader(program);
  EXPECT_EQ(uses.Count(), 1u);
  EXPECT_EQ(g_currentNativeShaderID, program);
  BindShader(0);
  EXPECT_EQ(uses.Count(), 2u);
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
}

TEST_F(ShaderProgramTest, PendingProgramIsCommittedOnce) {
  const int first = Shader_Add(kVertex, kFragment, nullptr, nullptr, 0, nullptr);
  const int second = Shader_Add(kVertex, kFragment, nullptr, nullptr, 0, nullptr);
  ASSERT_EQ(second, 1);
  GLCallRecorder<&epoxy_glUseProgram> uses;
  // SetM records a pending index and marks it dirty; Commit binds that program once, puts it in
  // force and clears the flag.
  Shader_SetM(second);
  EXPECT_TRUE(g_ShaderDirtyM);
  Shader_Commit();
  EXPECT_EQ(g_ActiveUserShaderM, second);
  EXPECT_FALSE(g_ShaderDirtyM);
  ASSERT_EQ(uses.Count(), 1u);
  EXPECT_EQ(std::get<0>(uses.calls[0]), static_cast<GLuint>(Shader_Get(second)->program));

  Shader_SetM(first);
  // Choosing the index already in force clears the dirty flag, so the next Commit makes no GL
  // call.
  Shader_SetM(second);  // back to the one in force: nothing to commit
  EXPECT_FALSE(g_ShaderDirtyM);
  Shader_Commit();
  EXPECT_EQ(uses.Count(), 1u);

  // Index 7 lies past the two-entry list; Commit puts -1 in force without calling glUseProgram.
  Shader_SetM(7);  // names no entry: none in force, nothing bound
  Shader_Commit();
  EXPECT_EQ(g_ActiveUserShaderM, -1);
  EXPECT_EQ(uses.Count(), 1u);
  (void)first;
}

TEST_F(ShaderProgramTest, FreeThenInitRebuildsIdenticalTablesAndRebinds) {
  const char* const fragment =
      "#version 120\nuniform vec4 colours[3];\nuniform mat4 m;\nuniform sampler2D tex1;\n"
      "uniform sampler2D tw_BaseTexture;\nvoid main() { gl_FragColor = colours[0] + colours[2] + m[1] +"
      " texture2D(tex1, vec2(0.0)) + texture2D(tw_BaseTexture, vec2(0.0)); }\n";
  ASSERT_EQ(Shader_Add(kVertex, kFragment, nullptr, nullptr, 0, nullptr), 0);
  ASSERT_EQ(Shader_Add(kVertex, fragment, nullptr, nullptr, 0, nullptr), 1);
  struct Row {
    std::string name;
    int location, type, columns, rows, arraySize;
    // The defaulted == compares every field, so the tables match only if names, locations, types,
    // shapes and array sizes all agree.
    bool operator==(const Row&) const = default;
  };
  auto table = [](const GLSLShader* e) {
    std::vector<Row> rows;
    for (int i = 0; i < e->uniformCount; ++i) {
      const ShaderUniform& u = e->uniforms[i];
      rows.push_back({u.name, u.location, static_cast<int>(u.type), u.columns, u.rows, u.arraySize});
    }
    return rows;
  };
  const std::vector<Row> before = table(Shader_Get(1));
  const auto samplersBefore = Samplers(Shader_Get(1));
  ASSERT_EQ(before.size(), 2u);
  Shader_SetM(1);
  Shader_Commit();

  // Freeing deletes the GL objects, unbinds, and marks each entry's program and both shaders as -1
  // while keeping the entries and their sources.
  FreeShaderManagerResources();
  EXPECT_EQ(g_currentNativeShaderID, 0u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Shader_Get(i)->program, -1);
    EXPECT_EQ(Shader_Get(i)->vertexShader, -1);
    EXPECT_EQ(Shader_Get(i)->fragmentShader, -1);
  }

  // Init rebuilds each entry with the same tables, rebinds the program in force, makes the pending
  // index equal to it and clears the dirty flag.
  InitShaderManagerResources();
  EXPECT_NE(Shader_Get(0)->program, -1);
  ASSERT_NE(Shader_Get(1)->program, -1);
  EXPECT_EQ(table(Shader_Get(1)), before);
  EXPECT_EQ(Samplers(Shader_Get(1)), samplersBefore);
  EXPECT_EQ(g_ActiveUserShaderM, 1);
  EXPECT_EQ(g_NextActiveUserShaderM, 1);
  EXPECT_FALSE(g_ShaderDirtyM);
  EXPECT_EQ(g_currentNativeShaderID, static_cast<uint32_t>(Shader_Get(1)->program));
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, Shader_Get(1)->program);

  // An index in force that names no entry becomes -1, and nothing is bound.
  BindShader(0);
  // An in-force index of 5 on a two-entry list names no entry.
  g_ActiveUserShaderM = 5;
  FreeShaderManagerResources();
  GLCallRecorder<&epoxy_glUseProgram> uses;
  InitShaderManagerResources();
  EXPECT_EQ(g_ActiveUserShaderM, -1);
  EXPECT_EQ(g_NextActiveUserShaderM, -1);
  ASSERT_FALSE(uses.calls.empty());  // the rebuilds' table passes
  // The rebuild ends with the 0 from the last table pass, because no program in force is bound
  // afterwards.
  EXPECT_EQ(std::get<0>(uses.calls.back()), 0u);
  EXPECT_EQ(g_currentNativeShaderID, 0u);

  // Reload succeeds for an existing index and fails for 2, which lies past the end of the list.
  EXPECT_TRUE(Shader_Reload(0));
  EXPECT_FALSE(Shader_Reload(2));
}
}  // namespace
