// The matrix toolkit of the scripts without a renderer: the 3D family's rows for both generations, matrix
// building, products and point transforms, the script matrix stack, the refusals and their messages, and
// the frustum's planes and sphere test.
#include "draw/matrix_functions.h"

#include <set>

#include "draw/d3d_functions.h"
#include "draw/light_functions.h"
#include "draw/model_functions.h"
#include "draw/prim_functions.h"
#include "gfx/frustum.h"
#include "legacy_3d_fixture.h"
#include "runner/load_fixture.h"

namespace {
using MatrixFunctions = Legacy3DCalls<::testing::Test>;

// Compares each element within the tolerance and labels any failure with its index; on a size
// mismatch the ASSERT returns from this helper, so the loop never reads past the shorter vector.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

// The sixteen floats in storage order, widened to doubles so they compare directly with script
// arrays.
std::vector<double> Elements(const qjMatrix& m) { return std::vector<double>(m.m, m.m + 16); }

TEST_F(MatrixFunctions, SegmentsRegisterByGeneration) {
  struct Segment {
    const ConditionalRegistration* rows;
    size_t count;
    RegistrationCondition when;
    const char* first;
    const char* last;
  };
  // The segments in table order, each with its expected condition and the names that must open and
  // close it.
  const Segment segments[] = {
      {g_D3DModeFunctionRows, D3D_MODE_FUNCTION_COUNT, kOldGeneration, "d3d_start", "d3d_set_zwriteenable"},
      {g_D3DTransformFunctionRows, D3D_TRANSFORM_FUNCTION_COUNT, kOldGeneration, "d3d_set_projection",
       "d3d_transform_vertex"},
      {g_D3DLightingFunctionRows, D3D_LIGHTING_FUNCTION_COUNT, kOldGeneration, "d3d_set_lighting",
       "d3d_set_lighting"},
      {g_MatrixFunctionRows, MATRIX_FUNCTION_COUNT, kAlways, "matrix_get", "frustum_test_sphere"},
      {g_MatrixStackFunctionRows, MATRIX_STACK_FUNCTION_COUNT, kNewGeneration, "matrix_stack_push",
       "matrix_stack_is_empty"},
      {g_DrawLightingFunctionRows, DRAW_LIGHTING_FUNCTION_COUNT, kNewGeneration, "draw_set_lighting",
       "draw_set_lighting"},
      {g_D3DPrimitiveFunctionRows, D3D_PRIMITIVE_FUNCTION_COUNT, kOldGeneration, "d3d_primitive_begin",
       "d3d_draw_floor"},
      {g_D3DModelFunctionRows, D3D_MODEL_FUNCTION_COUNT, kOldGeneration, "d3d_model_create", "d3d_model_floor"},
      {g_D3DLightFunctionRows, D3D_LIGHT_FUNCTION_COUNT, kOldGeneration, "d3d_light_define_ambient",
       "d3d_light_enable"},
      {g_DrawLightFunctionRows, DRAW_LIGHT_FUNCTION_COUNT, kNewGeneration, "draw_light_define_ambient",
       "draw_light_enable"},
      {g_DrawLightGetterRows, DRAW_LIGHT_GETTER_COUNT, kNewGeneration, "draw_light_get_ambient",
       "draw_get_lighting"},
  };
  std::set<std::string> names;
  for (const Segment& s : segments) {
    EXPECT_STREQ(s.rows[0].row.name, s.first);
    // Reading the last row at count - 1 ties each count constant to its table: a wrong count moves
    // this row off the expected name.
    EXPECT_STREQ(s.rows[s.count - 1].row.name, s.last);
    for (size_t i = 0; i < s.count; ++i) {
      EXPECT_EQ(s.rows[i].when, s.when) << s.rows[i].row.name;
      // Each row in every segment must have its flag set.
      EXPECT_TRUE(s.rows[i].row.flag) << s.rows[i].row.name;
      names.insert(s.rows[i].row.name);
    }
  }
  // The set must hold 113 distinct names, the segment sizes added together. A name repeated within
  // or across segments would shrink it.
  EXPECT_EQ(names.size(), 9u + 24u + 1u + 12u + 6u + 1u + 21u + 28u + 4u + 4u + 3u);
  // Shared handlers: the lighting switch, the colour spellings and each light definition's two names.
  const char* const pairs[][2] = {{"d3d_set_lighting", "draw_set_lighting"},
                                  {"d3d_vertex_color", "d3d_vertex_colour"},
                                  {"d3d_model_vertex_normal_texture_color", "d3d_model_vertex_normal_texture_colour"},
                                  {"d3d_light_define_point", "draw_light_define_point"},
                                  {"d3d_light_enable", "draw_light_enable"}};
  // Both spellings in each pair resolve to one routine, so they run the same code.
  for (const auto& p : pairs) EXPECT_EQ(RegisteredRoutine(p[0]), RegisteredRoutine(p[1])) << p[0];

  // An older data file gets the d3d_* names and no script stack; a newer one the reverse.
  FINALIZE_Code_Function();
  // With the table emptied, an older data file registers only the old-generation and always rows.
  g_isVorn = false;
  Init3DFunctions();
  int index = -1;
  EXPECT_TRUE(Code_Function_Find("d3d_transform_vertex", &index));
  EXPECT_TRUE(Code_Function_Find("matrix_get", &index));
  EXPECT_FALSE(Code_Function_Find("matrix_stack_push", &index));
  EXPECT_FALSE(Code_Function_Find("draw_set_lighting", &index));
  // The table is emptied again so the newer registration is seen on its own.
  FINALIZE_Code_Function();
  g_isVorn = true;
  Init3DFunctions();
  EXPECT_FALSE(Code_Function_Find("d3d_start", &index));
  EXPECT_TRUE(Code_Function_Find("frustum_build", &index));
  EXPECT_TRUE(Code_Function_Find("matrix_stack_is_empty", &index));
  // Left empty; the next test's SetUp finds the names missing and registers both generations
  // again.
  FINALIZE_Code_Function();
}

TEST_F(MatrixFunctions, RegistrationStartsTheStackWithTheIdentity) {
  // Stale stack state: a raised top and a scaled base entry.
  g_matstacktop = 3;
  g_matstack[0] = Scaling(2, 2, 2);
  g_isVorn = true;
  Init3DFunctions();
  // Registering for a newer file brings the top back to 0, and the base back to the identity.
  EXPECT_EQ(Num("matrix_stack_is_empty"), 1);
  EXPECT_EQ(Reals("matrix_stack_top"), Elements(QJ_IDENTITY_MATRIX));
}

TEST_F(MatrixFunctions, BuildIsRotationsThenScaleThenMove) {
  // With no rotation and no move, the scales 2, 3 and 4 sit on the diagonal at elements 0, 5 and
  // 10, and element 15 stays 1.
  EXPECT_EQ(Reals("matrix_build", {Real(0), Real(0), Real(0), Real(0), Real(0), Real(0), Real(2), Real(3), Real(4)}),
            (std::vector<double>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Reals("matrix_build_identity"), Elements(QJ_IDENTITY_MATRIX));
  // Each case against the product of the axis rotations (y, then x, then z), the scaling and the move.
  struct Case {
    // Fields follow matrix_build's argument order: position, the three rotation angles, then the
    // three scales.
    float x, y, z, rx, ry, rz, sx, sy, sz;
  };
  const Case cases[] = {{0, 0, 0, 90, 0, 0, 1, 1, 1},    {0, 0, 0, 0, 90, 0, 1, 1, 1},
                        {0, 0, 0, 0, 0, 90, 1, 1, 1},    {5, -6, 7, 30, 45, 60, 1, 2, 3},
                        {1, 2, 3, -120, 200, 15, -1, 0.5f, 2}};
  for (const Case& c : cases) {
    qjMatrix rx, ry, rz, yx, yxz, expected;
    qjMatrix::SetXRotation(rx, c.rx);
    qjMatrix::SetYRotation(ry, c.ry);
    qjMatrix::SetZRotation(rz, c.rz);
    // Multiply(out, a, b) applies a first, so ry then rx then rz then the scaling rotates about y,
    // then x, then z, and scales last.
    qjMatrix::Multiply(yx, ry, rx);
    qjMatrix::Multiply(yxz, yx, rz);
    qjMatrix::Multiply(expected, yxz, Scaling(c.sx, c.sy, c.sz));
    // The move is written into elements 12 to 14 after the product, so it is neither rotated nor
    // scaled.
    expected.m[12] = c.x, expected.m[13] = c.y, expected.m[14] = c.z;
    const std::vector<double> built = Reals(
        "matrix_build", {Real(c.x), Real(c.y), Real(c.z), Real(c.rx), Real(c.ry), Real(c.rz), Real(c.sx),
                         Real(c.sy), Real(c.sz)});
    // A tolerance of 1e-5 covers the float rounding of sines and cosines at angles such as 30 or
    // 200.
    ExpectNear(built, Elements(expected), 1e-5, "rotations " + std::to_string(c.rx) + " " +
                                                    std::to_string(c.ry) + " " + std::to_string(c.rz));
  }
}

// Each script builder must match, with tolerance 0, the left-handed qjMatrix builder given the
// same arguments.
TEST_F(MatrixFunctions, BuildersMatchTheMatrixType) {
  qjMatrix expected;
  // Eye at (1, 2, -10), looking at the origin, with +y as up.
  qjMatrix::LookAtLH(expected, {1, 2, -10}, {0, 0, 0}, {0, 1, 0});
  ExpectNear(Reals("matrix_build_lookat", {Real(1), Real(2), Real(-10), Real(0), Real(0), Real(0), Real(0), Real(1),
                                           Real(0)}),
             Elements(expected), 0, "lookat");
  // Width 640, height 480, near 1, far 100.
  qjMatrix::OrthoLH(expected, 640, 480, 1, 100);
  ExpectNear(Reals("matrix_build_projection_ortho", {Real(640), Real(480), Real(1), Real(100)}), Elements(expected),
             0, "ortho");
  qjMatrix::PerspectiveLH(expected, 2, 1.5f, 1, 100);
  ExpectNear(Reals("matrix_build_projection_perspective", {Real(2), Real(1.5), Real(1), Real(100)}),
             Elements(expected), 0, "perspective");
  // The field of view is given in degrees.
  qjMatrix::PerspectiveFovLH(expected, 60 * 0.017453292f, 1.25f, 1, 100);
  // The script takes 60 in degrees; the exact match is against 60 * 0.017453292f radians, the
  // degree-to-radian factor in float.
  ExpectNear(Reals("matrix_build_projection_perspective_fov", {Real(60), Real(1.25), Real(1), Real(100)}),
             Elements(expected), 0, "fov");
}

TEST_F(MatrixFunctions, MultiplyAppliesTheFirstThenTheSecond) {
  qjMatrix rotation, expected;
  qjMatrix::SetZRotation(rotation, 90);
  // The expected value is qjMatrix's own product of the translation and the rotation, so the
  // script routine must agree exactly.
  qjMatrix::Multiply(expected, Translation(10, 0, 0), rotation);
  const std::vector<double> product = Reals("matrix_multiply", {MatrixArray(Translation(10, 0, 0)),
                                                                MatrixArray(rotation)});
  ExpectNear(product, Elements(expected), 0, "product");
  // (1, 0, 0) moved to (11, 0, 0), then turned to (0, -11, 0).
  std::vector<RValue> args = {RealArray(product), Real(1), Real(0), Real(0)};
  // The product goes back in as a fresh array together with the point (1, 0, 0).
  Cell point(CallByName("matrix_transform_vertex", args));
  // The tolerance allows for the float cosine of 90 not being exactly zero.
  ExpectNear(ArrayReals(point.v), {0, -11, 0}, 1e-5, "point");
}

TEST_F(MatrixFunctions, MultiplyRefusalsEndTheProcess) {
  // Each is the fatal runtime error; the process ends with status 1 and the message.
  EXPECT_EXIT(
      {
        ReportToStderr();
        Cell r(Call("matrix_multiply", {MatrixArray(QJ_IDENTITY_MATRIX)}));
      },
      ::testing::ExitedWithCode(1), "Illegal argument count expected 2 got 1");
  // The second argument is a real, not an array.
  EXPECT_EXIT(
      {
        ReportToStderr();
        Cell r(Call("matrix_multiply", {MatrixArray(QJ_IDENTITY_MATRIX), Real(3)}));
      },
      ::testing::ExitedWithCode(1), "Illegal argument type expected array");
  // A three-element array fails the sixteen-element check, even though the other argument is
  // valid.
  EXPECT_EXIT(
      {
        ReportToStderr();
        Cell r(Call("matrix_multiply", {RealArray({1, 2, 3}), MatrixArray(QJ_IDENTITY_MATRIX)}));
      },
      ::testing::ExitedWithCode(1), "Illegal matrix expected array with 16 elements");
}

TEST_F(MatrixFunctions, ScriptStackCombinesAndKeepsItsBase) {
  Cell none(Call("matrix_stack_push", {MatrixArray(Translation(5, 0, 0))}));
  // A push returns undefined.
  EXPECT_EQ(KindOf(&none.v), static_cast<uint32_t>(VALUE_UNDEFINED));
  Cell again(Call("matrix_stack_push", {MatrixArray(Scaling(2, 2, 2))}));
  EXPECT_EQ(Num("matrix_stack_is_empty"), 0);
  // Two pushes over the identity base leave the top at 2.
  EXPECT_EQ(g_matstacktop, 2);
  // The top is the scaling followed by the translation.
  std::vector<RValue> args = {RealArray(Reals("matrix_stack_top")), Real(1), Real(0), Real(0)};
  Cell point(CallByName("matrix_transform_vertex", args));
  // (1, 0, 0) is scaled to (2, 0, 0) and then moved by 5 to (7, 0, 0); whole numbers throughout,
  // so the match is exact.
  ExpectNear(ArrayReals(point.v), {7, 0, 0}, 0, "(1, 0, 0)");

  // Without argument the entry below is copied.
  Cell copy(Call("matrix_stack_push", {}));
  // The top is now 3 and holds the same matrix as entry 2.
  EXPECT_EQ(Reals("matrix_stack_top"), Elements(g_matstack[2]));
  Cell set(Call("matrix_stack_set", {MatrixArray(Translation(0, 9, 0))}));
  // Set replaces the top outright instead of combining it with the entry below.
  EXPECT_EQ(Reals("matrix_stack_top"), Elements(Translation(0, 9, 0)));

  // Five pops against a top of 3: the extra two stop at the base instead of going below 0.
  for (int i = 0; i < 5; ++i) Cell pop(Call("matrix_stack_pop", {}));
  EXPECT_EQ(g_matstacktop, 0);
  // The base entry is still the identity after all the pops.
  EXPECT_EQ(Reals("matrix_stack_top"), Elements(QJ_IDENTITY_MATRIX));
  EXPECT_EQ(Num("matrix_stack_is_empty"), 1);

  Cell push(Call("matrix_stack_push", {MatrixArray(Scaling(3, 3, 3))}));
  // Clear after one push returns the top to 0, with the base still the identity.
  Cell clear(Call("matrix_stack_clear", {}));
  EXPECT_EQ(Num("matrix_stack_is_empty"), 1);
  EXPECT_EQ(Reals("matrix_stack_top"), Elements(QJ_IDENTITY_MATRIX));
}

TEST_F(MatrixFunctions, ScriptStackRefusalsLeaveItUnchanged) {
  bool fatal = false;
  // A refused argument does not raise the top.
  EXPECT_TRUE(IsLoggedReport(Errors("matrix_stack_push", {Real(4)}, &fatal), "matrix_stack_push() - argument must be matrix"));
  EXPECT_FALSE(fatal);
  EXPECT_EQ(g_matstacktop, 0);
  const std::string shortRow = Errors("matrix_stack_push", {RealArray({1, 0, 0})}, &fatal);
  // A three-element array is reported fatally, and the report names matrix_stack_multiply, not
  // push.
  EXPECT_TRUE(IsFatalReport(shortRow, "matrix_stack_multiply() - matrix not valid")) << shortRow;
  EXPECT_TRUE(fatal);
  // Despite the fatal report the top stays 0 and the base stays the identity.
  EXPECT_EQ(g_matstacktop, 0);
  EXPECT_EQ(Reals("matrix_stack_top"), Elements(QJ_IDENTITY_MATRIX));

  // Fifty copy-pushes reach a top of 50; the next push is refused as full, so 50 is the highest
  // top.
  for (int i = 0; i < 50; ++i) Cell r(Call("matrix_stack_push", {}));
  EXPECT_EQ(g_matstacktop, 50);
  EXPECT_TRUE(IsFatalReport(Errors("matrix_stack_push", {}, &fatal), "matrix_stack_push() - stack is full"));
  EXPECT_TRUE(fatal);
  // The refused push leaves the top where it was.
  EXPECT_EQ(g_matstacktop, 50);

  // A real passed to set is only logged; the two-element array below is fatal.
  EXPECT_TRUE(IsLoggedReport(Errors("matrix_stack_set", {Real(1)}, &fatal), "matrix_stack_set() - expects matrix"));
  EXPECT_FALSE(fatal);
  EXPECT_TRUE(IsFatalReport(Errors("matrix_stack_set", {RealArray({1, 2})}, &fatal),
                            "matrix_stack_set() - Illegal matrix"));
  EXPECT_TRUE(fatal);
  // Neither refused set changed the top entry.
  EXPECT_EQ(Reals("matrix_stack_top"), Elements(QJ_IDENTITY_MATRIX));
}

TEST_F(MatrixFunctions, FatalRefusalsOfTheToolkit) {
  struct Case {
    const char* name;
    std::vector<RValue> (*args)();
    const char* message;
  };
  // Types 3 and -1 are refused as matrix types, while type 2 gets past that check to the matrix
  // checks below.
  const Case cases[] = {
      {"matrix_get", [] { return std::vector<RValue>{Real(3)}; }, "Illegal matrix type"},
      {"matrix_get", [] { return std::vector<RValue>{Real(-1)}; }, "Illegal matrix type"},
      {"matrix_set", [] { return std::vector<RValue>{Real(3), MatrixArray(QJ_IDENTITY_MATRIX)}; },
       "Illegal matrix type"},
      // One argument, a second that is no array, and a short row are all refused before anything is read.
      {"matrix_set", [] { return std::vector<RValue>{Real(2)}; }, "Illegal matrix"},
      {"matrix_set", [] { return std::vector<RValue>{Real(2), Real(5)}; }, "Illegal matrix"},
      {"matrix_set", [] { return std::vector<RValue>{Real(2), RealArray({1, 2, 3})}; }, "Illegal matrix"},
      {"matrix_transform_vertex", [] { return std::vector<RValue>{Real(1), Real(0), Real(0), Real(0)}; },
       "Illegal argument type"},
      {"matrix_transform_vertex",
       [] { return std::vector<RValue>{RealArray({1, 0, 0, 0, 0, 1}), Real(0), Real(0), Real(0)}; },
       "Illegal argument type"},
      {"matrix_build", [] { return RealCells({0, 0, 0, 0, 0, 0, 1, 1}); }, "Illegal argument count or type"},
      {"matrix_build_projection_perspective", [] { return RealCells({0, 480, 1, 100}); },
       "matrix_build_projection_perspective() - can't have width or height of zero"},
      {"matrix_build_projection_perspective", [] { return RealCells({640, 0, 1, 100}); },
       "matrix_build_projection_perspective() - can't have width or height of zero"},
      {"matrix_build_projection_perspective_fov", [] { return RealCells({0, 1, 1, 100}); },
       "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero"},
      {"matrix_build_projection_perspective_fov", [] { return RealCells({60, 0, 1, 100}); },
       "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero"},
  };
  for (const Case& c : cases) {
    bool fatal = false;
    // Preset to undefined so the check below sees whatever the call wrote.
    RValue result = MakeUndefined();
    const std::string out = RecordedErrorOutput(console, [&] {
      // The arguments are built inside the recording, fresh for each case.
      std::vector<RValue> args = c.args();
      result = CallByName(c.name, args);
      // aborterror is read inside the recording, right after the call.
      fatal = aborterror;
    });
    EXPECT_TRUE(IsFatalReport(out, c.message)) << c.name << ": " << out;
    EXPECT_TRUE(fatal) << c.name;
    // A refused call leaves its result undefined.
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_UNDEFINED)) << c.name;
    FREE_RValue(&result);
  }
}

TEST_F(MatrixFunctions, FrustumStartPlanesAndPlaneFormulas) {
  // Before any build every plane is (-99999, -99999, -99999, 0).
  EXPECT_EQ(Num("frustum_test_sphere", {Real(0), Real(0), Real(0), Real(0)}), 1);
  // (1, 0, 0) gives -99999 with radius 0, so it is outside.
  EXPECT_EQ(Num("frustum_test_sphere", {Real(1), Real(0), Real(0), Real(0)}), 0);
  // The radius 99999 lifts that same point back to exactly 0.
  EXPECT_EQ(Num("frustum_test_sphere", {Real(1), Real(0), Real(0), Real(99999)}), 1);
  // The coordinates of (-5, 2, 3) add up to 0, so every distance is 0 and the sphere counts as
  // inside.
  EXPECT_EQ(Num("frustum_test_sphere", {Real(-5), Real(2), Real(3), Real(0)}), 1);

  // A scaled view-projection: the normals come out unit length, d as extracted.
  qjMatrix m = QJ_IDENTITY_MATRIX;
  // Diagonal scales 0.5, 0.25 and 0.1, with -0.1 in element 14.
  m.m[0] = 0.5f, m.m[5] = 0.25f, m.m[10] = 0.1f, m.m[14] = -0.1f;
  BuildFrustum(&m);
  // Left adds the x terms to the w terms, (0.5, 0, 0, 1), whose normal rescales to (1, 0, 0) while
  // d stays 1. Near is (0, 0, 0.1, -0.1), giving d -0.1. Far subtracts, leaving d at 1 + 0.1 =
  // 1.1.
  const float expected[kFrustumPlanes][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, -1, 0, 1},
                                             {0, 1, 0, 1}, {0, 0, 1, -0.1f}, {0, 0, -1, 1.1f}};
  for (int p = 0; p < kFrustumPlanes; ++p)
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g_Frustrum[p][i], expected[p][i]) << p << " " << i;
  struct Sphere {
    float x, y, z, r;
    double inside;
  };
  const Sphere spheres[] = {
      {0, 0, 0.5f, 0, 1},   // inside every plane
      {-2, 0, 0.5f, 0, 0},  // beyond the left plane (x + 1 < 0)
      {-2, 0, 0.5f, 1, 1},  // straddling it
      {2, 0, 0.5f, 0, 0},   // right
      {0, 2, 0.5f, 0, 0},   // top (-y + 1 < 0)
      {0, -2, 0.5f, 0, 0},  // bottom
      {0, 0, 0, 0, 0},      // in front of the near plane (z - 0.1 < 0)
      {0, 0, 0, 0.2f, 1},   // straddling the near plane
      {0, 0, 2, 0, 0},      // beyond the far plane (-z + 1.1 < 0)
  };
  // A sphere is outside once any plane's distance plus radius drops below zero. For example, (-2,
  // 0, 0.5) with radius 1 gives -2 + 1 + 1 = 0 against the left plane and is kept.
  for (const Sphere& s : spheres)
    EXPECT_EQ(Num("frustum_test_sphere", {Real(s.x), Real(s.y), Real(s.z), Real(s.r)}), s.inside)
        << s.x << " " << s.y << " " << s.z << " " << s.r;
}
}  // namespace
