// InitPhysicsFunctions: the 98 names in order with their argument counts, flags and handlers, read back
// from the function table by name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "code/function_table.h"
#include "physics/particle_functions.h"
#include "physics/physics_functions.h"
#include "physics/physics_lifecycle.h"
#include "support/builtin_call.h"
#include "support/shared_state.h"

namespace {

// One expected row: name, handler and argument count. The flag is not stored per row; ExpectedFlag
// derives it from the row's name and position.
struct Expected {
  const char* name;
  BuiltinRoutine routine;
  int argc;
};

// Row i must sit at table index i + 1 because one name is registered before the family, so the
// rows' order is part of the check. The static_assert in the test counts exactly 98 rows.
const Expected kRows[] = {
    {"physics_world_create", F_PhysicsCreateWorld, 1},
    {"physics_world_gravity", F_PhysicsSetGravity, 2},
    {"physics_world_update_speed", F_PhysicsSetUpdateSpeed, 1},
    {"physics_world_update_iterations", F_PhysicsSetUpdateIterations, 1},
    {"physics_world_draw_debug", F_PhysicsDebugRenderAll, 1},
    {"physics_pause_enable", F_PhysicsPause, 1},
    {"physics_fixture_create", F_PhysicsCreateFixture, 0},
    {"physics_fixture_set_kinematic", F_PhysicsFixtureSetKinematic, 1},
    {"physics_fixture_set_awake", F_PhysicsFixtureSetAwake, 2},
    {"physics_fixture_set_density", F_PhysicsFixtureSetDensity, 2},
    {"physics_fixture_set_restitution", F_PhysicsFixtureSetRestitution, 2},
    {"physics_fixture_set_friction", F_PhysicsFixtureSetFriction, 2},
    {"physics_fixture_set_collision_group", F_PhysicsFixtureSetCollisionGroup, 2},
    {"physics_fixture_set_sensor", F_PhysicsFixtureSetSensor, 2},
    {"physics_fixture_set_linear_damping", F_PhysicsFixtureLinearDamping, 2},
    {"physics_fixture_set_angular_damping", F_PhysicsFixtureAngularDamping, 2},
    {"physics_fixture_set_circle_shape", F_PhysicsFixtureSetCircleShape, 2},
    {"physics_fixture_set_box_shape", F_PhysicsFixtureSetBoxShape, 3},
    {"physics_fixture_set_edge_shape", F_PhysicsFixtureSetEdgeShape, 5},
    {"physics_fixture_set_polygon_shape", F_PhysicsFixtureSetPolygonShape, 1},
    {"physics_fixture_set_chain_shape", F_PhysicsFixtureSetChainShape, 2},
    {"physics_fixture_add_point", F_PhysicsFixtureAddShapePoint, 3},
    {"physics_fixture_bind", F_PhysicsBindFixture, 2},
    {"physics_fixture_bind_ext", F_PhysicsBindFixtureExt, 4},
    {"physics_fixture_delete", F_PhysicsDeleteFixture, 1},
    {"physics_apply_force", F_PhysicsApplyForce, 4},
    {"physics_apply_impulse", F_PhysicsApplyImpulse, 4},
    {"physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1},
    {"physics_apply_local_force", F_PhysicsApplyLocalForce, 4},
    {"physics_apply_local_impulse", F_PhysicsApplyLocalImpulse, 4},
    {"physics_apply_torque", F_PhysicsApplyTorque, 1},
    {"physics_mass_properties", F_PhysicsSetMass, 4},
    {"physics_draw_debug", F_PhysicsDebugRender, 0},
    {"physics_test_overlap", F_PhysicsTestOverlap, 4},
    {"physics_remove_fixture", F_PhysicsRemoveFixture, 2},
    {"physics_get_friction", F_PhysicsGetFriction, 1},
    {"physics_get_density", F_PhysicsGetDensity, 1},
    {"physics_get_restitution", F_PhysicsGetRestitution, 1},
    {"physics_set_friction", F_PhysicsSetFriction, 2},
    {"physics_set_density", F_PhysicsSetDensity, 2},
    {"physics_set_restitution", F_PhysicsSetRestitution, 2},
    {"physics_joint_distance_create", F_PhysicsCreateDistanceJoint, 7},
    {"physics_joint_rope_create", F_PhysicsCreateRopeJoint, 8},
    {"physics_joint_revolute_create", F_PhysicsCreateRevoluteJoint, 11},
    {"physics_joint_prismatic_create", F_PhysicsCreatePrismaticJoint, 13},
    {"physics_joint_pulley_create", F_PhysicsCreatePulleyJoint, 12},
    {"physics_joint_wheel_create", F_PhysicsCreateWheelJoint, 12},
    {"physics_joint_gear_create", F_PhysicsCreateGearJoint, 5},
    {"physics_joint_weld_create", F_PhysicsCreateWeldJoint, 8},
    {"physics_joint_friction_create", F_PhysicsCreateFrictionJoint, 7},
    {"physics_joint_enable_motor", F_PhysicsJointEnableMotor, 2},
    {"physics_joint_get_value", F_PhysicsJointGetValue, 2},
    {"physics_joint_set_value", F_PhysicsJointSetValue, 3},
    {"physics_joint_delete", F_PhysicsDeleteJoint, 1},
    {"physics_particle_create", F_PhysicsCreateParticle, 8},
    {"physics_particle_delete", F_PhysicsDestroyParticle, 1},
    {"physics_particle_delete_region_circle", F_PhysicsDestroyParticleRegionCircle, 3},
    {"physics_particle_delete_region_box", F_PhysicsDestroyParticleRegionBox, 4},
    {"physics_particle_delete_region_poly", F_PhysicsDestroyParticleRegionPoly, 1},
    {"physics_particle_set_flags", F_PhysicsSetParticleFlags, 2},
    {"physics_particle_set_category_flags", F_PhysicsSetParticleCategoryFlags, 2},
    {"physics_particle_draw", F_PhysicsDrawParticles, 4},
    {"physics_particle_draw_ext", F_PhysicsDrawParticlesExt, 9},
    {"physics_particle_count", F_PhysicsParticleCount, 0},
    {"physics_particle_get_data", F_PhysicsParticleData, 2},
    {"physics_particle_get_data_particle", F_PhysicsParticleDataParticle, 3},
    {"physics_particle_group_begin", F_PhysicsBeginParticleGroup, 12},
    {"physics_particle_group_circle", F_PhysicsParticleGroupSetCircle, 2},
    {"physics_particle_group_box", F_PhysicsParticleGroupSetBox, 3},
    {"physics_particle_group_polygon", F_PhysicsParticleGroupSetPoly, 1},
    {"physics_particle_group_add_point", F_PhysicsParticleGroupAddPoint, 3},
    {"physics_particle_group_end", F_PhysicsEndParticleGroup, 0},
    {"physics_particle_group_join", F_PhysicsJoinParticleGroups, 2},
    {"physics_particle_group_delete", F_PhysicsDeleteParticleGroup, 1},
    {"physics_particle_group_count", F_PhysicsParticleGroupCount, 1},
    {"physics_particle_group_get_data", F_PhysicsParticleDataGroup, 3},
    {"physics_particle_group_get_mass", F_PhysicsParticleGroupMass, 1},
    {"physics_particle_group_get_inertia", F_PhysicsParticleGroupInertia, 1},
    {"physics_particle_group_get_centre_x", F_PhysicsParticleGroupCentreX, 1},
    {"physics_particle_group_get_centre_y", F_PhysicsParticleGroupCentreY, 1},
    {"physics_particle_group_get_vel_x", F_PhysicsParticleGroupVelX, 1},
    {"physics_particle_group_get_vel_y", F_PhysicsParticleGroupVelY, 1},
    {"physics_particle_group_get_ang_vel", F_PhysicsParticleGroupAngVel, 1},
    {"physics_particle_group_get_x", F_PhysicsParticleGroupX, 1},
    {"physics_particle_group_get_y", F_PhysicsParticleGroupY, 1},
    {"physics_particle_group_get_angle", F_PhysicsParticleGroupAngle, 1},
    {"physics_particle_set_group_flags", F_PhysicsSetParticleGroupFlags, 2},
    {"physics_particle_get_group_flags", F_PhysicsGetParticleGroupFlags, 1},
    {"physics_particle_get_max_count", F_PhysicsParticleMaxCount, 0},
    {"physics_particle_get_radius", F_PhysicsParticleRadius, 0},
    {"physics_particle_get_density", F_PhysicsParticleDensity, 0},
    {"physics_particle_get_damping", F_PhysicsParticleDamping, 0},
    {"physics_particle_get_gravity_scale", F_PhysicsParticleGravityScale, 0},
    {"physics_particle_set_max_count", F_PhysicsParticleSetMaxCount, 1},
    {"physics_particle_set_radius", F_PhysicsParticleSetRadius, 1},
    {"physics_particle_set_density", F_PhysicsParticleSetDensity, 1},
    {"physics_particle_set_damping", F_PhysicsParticleSetDamping, 1},
    {"physics_particle_set_gravity_scale", F_PhysicsParticleSetGravityScale, 1},
};

// Flag 0: the friction joint, the particle region deletions and flag setters, and everything registered
// after physics_particle_group_get_data.
bool ExpectedFlag(int i) {
  // These six lose the flag wherever they stand. Each of them comes before
  // physics_particle_group_get_data, so they never overlap the later rule.
  static const char* const kUnflagged[] = {
      "physics_joint_friction_create", "physics_particle_delete_region_circle",
      "physics_particle_delete_region_box", "physics_particle_delete_region_poly",
      "physics_particle_set_flags", "physics_particle_set_category_flags"};
  for (const char* name : kUnflagged)
    if (std::strcmp(kRows[i].name, name) == 0) return false;
  // Scans only the rows before i. physics_particle_group_get_data therefore keeps its own flag,
  // and only the rows after it lose theirs. For example, physics_particle_group_get_mass finds it
  // at j = i - 1 and returns false.
  for (int j = 0; j < i; ++j)
    if (std::strcmp(kRows[j].name, "physics_particle_group_get_data") == 0) return false;
  return true;
}

class PhysicsRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is emptied before the test, so the count starts from zero. Running
    // FINALIZE_Code_Function again in TearDown keeps the 99 entries from reaching other suites.
    ResetSharedState();
    FINALIZE_Code_Function();
  }
  void TearDown() override { FINALIZE_Code_Function(); }
};

TEST_F(PhysicsRegistration, NinetyEightNamesInOrderWithCountsFlagsAndHandlers) {
  static_assert(std::size(kRows) == 98);
  Function_Add("before_physics", nullptr, 0, false);  // the family is appended where the table stands
  InitPhysicsFunctions();
  // One placeholder plus the 98 names of the family.
  ASSERT_EQ(the_numb, 99);
  int flagged = 0;
  for (int i = 0; i < 98; ++i) {
    SCOPED_TRACE(kRows[i].name);
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(kRows[i].name, &index));
    // The placeholder holds index 0, so the first physics name must land at index 1.
    EXPECT_EQ(index, i + 1);
    const char* name = nullptr;
    BuiltinRoutine routine = nullptr;
    // -2 is not a count any row expects, so an argc the lookup left unwritten fails the check.
    int argc = -2, flag = -1;
    Code_Function_GET_the_function(index, &name, &routine, &argc, &flag);
    EXPECT_EQ(routine, kRows[i].routine);
    EXPECT_EQ(argc, kRows[i].argc);
    // Only zero versus non-zero is compared; the flag's exact value is not checked.
    EXPECT_EQ(flag != 0, ExpectedFlag(i));
    flagged += flag != 0;
  }
  // 98 less the 6 named rows less the 22 later rows gives 70. The two sets are disjoint because
  // every named row comes before the group data row.
  EXPECT_EQ(flagged, 98 - 6 - 22);  // 22 rows follow the group data function
}

}  // namespace
