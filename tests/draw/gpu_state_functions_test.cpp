// The gpu_* built-ins against the render-state manager's wanted values.
#include "draw/gpu_state_functions.h"

#include <cstring>
#include <set>

#include "data/ds_map.h"
#include "data/ds_native.h"
#include "gpu_state_fixture.h"
#include "support/ds_map_keys.h"

namespace {
using GpuStateFunctions = GpuStateTest;

// The segment's rows run from gpu_set_blendenable to gpu_set_state; each is registered only for
// the newer generation with its flag set.
TEST_F(GpuStateFunctions, RegistrationSegment) {
  const ConditionalRegistration* rows = g_GpuStateFunctionRows;
  EXPECT_STREQ(rows[0].row.name, "gpu_set_blendenable");
  EXPECT_STREQ(rows[GPU_STATE_FUNCTION_COUNT - 1].row.name, "gpu_set_state");
  std::set<std::string> names;
  for (size_t i = 0; i < GPU_STATE_FUNCTION_COUNT; ++i) {
    const BuiltinRegistration& r = rows[i].row;
    const std::string name = r.name;
    names.insert(name);
    EXPECT_EQ(rows[i].when, kNewGeneration) << name;
    EXPECT_TRUE(r.flag) << name;
    // Rows that accept either separate arguments or one array register a count of -1.
    const bool variadic = name == "gpu_set_fog" || name == "gpu_set_blendmode_ext" ||
                          name == "gpu_set_blendmode_ext_sepalpha" || name.find("writeenable") == 8;
    const bool ext = name.starts_with("gpu_get_tex") && name.ends_with("_ext");
    if (variadic) {
      EXPECT_EQ(r.argc, -1) << name;
    } else if (name.starts_with("gpu_get_") && name != "gpu_get_state") {
      EXPECT_EQ(r.argc, ext ? 1 : 0) << name;
    }
  }
  // A name registered twice would shrink the set below the row count.
  EXPECT_EQ(names.size(), GPU_STATE_FUNCTION_COUNT);
  // Shared handlers: the spellings with and without the underscore after "tex", and the two colour names.
  const char* const pairs[][2] = {{"gpu_set_texfilter", "gpu_set_tex_filter"},
                                  {"gpu_set_texrepeat_ext", "gpu_set_tex_repeat_ext"},
                                  {"gpu_get_texfilter_ext", "gpu_get_tex_filter_ext"},
                                  {"gpu_get_texrepeat", "gpu_get_tex_repeat"},
                                  {"gpu_set_colorwriteenable", "gpu_set_colourwriteenable"},
                                  {"gpu_get_colorwriteenable", "gpu_get_colourwriteenable"}};
  // Each pair must resolve to one routine, so either spelling behaves the same.
  for (const auto& p : pairs) EXPECT_EQ(RegisteredRoutine(p[0]), RegisteredRoutine(p[1])) << p[0];
}

TEST_F(GpuStateFunctions, BlendModesByArgumentsAndArrays) {
  // Each case holds the arguments, whether they go as one array, the mode gpu_get_blendmode should
  // then answer, and the separate-alpha switch the setter should leave.
  struct Case {
    const char* name;
    std::vector<double> values;
    bool asArray;
    double mode;
    uint32_t sepAlpha;
  };
  // 7 leaves the mode at 0; the pair {5,2} reads as mode 1 and the array {5,4,9} as 2; {1,4,1,4}
  // reads as 3, while {3,4} and {5,2,2,2} match no mode and read -1.
  const Case cases[] = {
      {"gpu_set_blendmode", {1}, false, 1, 0},
      {"gpu_set_blendmode", {7}, false, 0, 0},
      {"gpu_set_blendmode_ext", {5, 2}, false, 1, 0},
      {"gpu_set_blendmode_ext", {5, 4, 9}, true, 2, 0},  // a longer array is accepted
      {"gpu_set_blendmode_ext_sepalpha", {5, 2, 2, 2}, false, -1, 1},
      {"gpu_set_blendmode_ext_sepalpha", {1, 4, 1, 4}, true, 3, 1},
      {"gpu_set_blendmode_ext", {3, 4}, true, -1, 0},
  };
  for (const Case& c : cases) {
    g_States.Reset();
    // A stray 7 in the separate-alpha switch shows whether the setter writes it: the plain and
    // pair forms leave 0, the four-factor form leaves 1.
    g_States.SetRenderState(eRS_SeparateAlphaBlendEnable, 7);
    std::vector<RValue> cells;
    if (c.asArray) {
      cells.push_back(RealArray(c.values));
    } else {
      for (double v : c.values) cells.push_back(Real(v));
    }
    RValue r = MakeUndefined();
    // The routine is called directly so the count is exactly the cells given and an array travels
    // as one cell; the result and every cell are freed each round.
    RegisteredRoutine(c.name)(r, nullptr, nullptr, static_cast<int>(cells.size()), cells.data());
    FREE_RValue(&r);
    for (RValue& cell : cells) FREE_RValue(&cell);
    EXPECT_EQ(Num("gpu_get_blendmode"), c.mode) << c.name << " " << c.values[0];
    EXPECT_EQ(g_States.GetRenderState(eRS_SeparateAlphaBlendEnable), c.sepAlpha) << c.name;
  }
  // With factors 1, 2, 3, 4 the pair getter answers the first two, the four-factor getter all
  // four, and the single getters one each in source, destination, source alpha, destination alpha
  // order.
  Num("gpu_set_blendmode_ext_sepalpha", {Real(1), Real(2), Real(3), Real(4)});
  EXPECT_EQ(Reals("gpu_get_blendmode_ext"), (std::vector<double>{1, 2}));
  EXPECT_EQ(Reals("gpu_get_blendmode_ext_sepalpha"), (std::vector<double>{1, 2, 3, 4}));
  const char* const singles[] = {"gpu_get_blendmode_src", "gpu_get_blendmode_dest",
                                 "gpu_get_blendmode_srcalpha", "gpu_get_blendmode_destalpha"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Num(singles[i]), i + 1) << singles[i];
}

TEST_F(GpuStateFunctions, WrongArraysAreReportedAndChangeNothing) {
  struct Case {
    const char* name;
    std::vector<double> values;
    bool notArray;
    const char* message;
  };
  // Arrays of the wrong length and a real where an array is wanted; both spellings of the colour
  // mask report under the colour spelling, and a five-value fog array is refused.
  const Case cases[] = {
      {"gpu_set_blendmode_ext", {5}, false, "gpu_set_blendmode_ext() - invalid array (must be 2 values)"},
      {"gpu_set_blendmode_ext", {5}, true, "gpu_set_blendmode_ext() - invalid array (must be 2 values)"},
      {"gpu_set_blendmode_ext_sepalpha",
       {1, 2, 3},
       false,
       "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"},
      {"gpu_set_blendmode_ext_sepalpha",
       {1, 2, 3, 4, 5},
       false,
       "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"},
      {"gpu_set_colourwriteenable",
       {},
       false,
       "gpu_set_colourwriteenable() - invalid array (must be 4 values)"},
      {"gpu_set_colorwriteenable",
       {1, 0, 1},
       false,
       "gpu_set_colourwriteenable() - invalid array (must be 4 values)"},
      {"gpu_set_fog", {1, 255, 0, 100, 3}, false, "gpu_set_fog() - invalid array (must be 4 values)"},
  };
  for (const Case& c : cases) {
    // A snapshot of every render and sampler value taken before the call must match the one after
    // it, so a refused call changes nothing.
    const StateSnapshot before = TakeSnapshot();
    // notArray passes the first value as a plain real instead of an array.
    const RValue arg = c.notArray ? Real(c.values[0]) : RealArray(c.values);
    const std::string out = Errors(c.name, {arg});
    EXPECT_TRUE(IsLoggedReport(out, c.message)) << c.name << ": " << out;
    EXPECT_EQ(TakeSnapshot(), before) << c.name;
  }
}

TEST_F(GpuStateFunctions, RenderSettersAndGetters) {
  struct Case {
    const char* set;
    const char* get;
    RValue value;
    eRenderState state;
    uint32_t stored;
    double read;
  };
  // stored is the raw state and read is the getter's answer: blendenable keeps 3 but reads back 1,
  // while zwriteenable stores 5 as 1.
  const Case cases[] = {
      {"gpu_set_blendenable", "gpu_get_blendenable", Real(0), eRS_AlphaBlendEnable, 0, 0},
      {"gpu_set_blendenable", "gpu_get_blendenable", Real(3), eRS_AlphaBlendEnable, 3, 1},
      {"gpu_set_ztestenable", "gpu_get_ztestenable", Bool(true), eRS_ZEnable, 1, 1},
      {"gpu_set_zfunc", "gpu_get_zfunc", Real(3), eRS_ZFunc, 3, 3},
      {"gpu_set_zwriteenable", "gpu_get_zwriteenable", Real(0), eRS_ZWriteEnable, 0, 0},
      {"gpu_set_zwriteenable", "gpu_get_zwriteenable", Real(5), eRS_ZWriteEnable, 1, 1},
      {"gpu_set_cullmode", "gpu_get_cullmode", Real(2), eRS_CullMode, 2, 2},
      {"gpu_set_alphatestenable", "gpu_get_alphatestenable", Real(1), eRS_AlphaTestEnable, 1, 1},
      {"gpu_set_alphatestref", "gpu_get_alphatestref", Real(128), eRS_AlphaRef, 128, 128},
      {"gpu_set_alphatestfunc", "gpu_get_alphatestfunc", Real(6), eRS_AlphaFunc, 6, 6},
  };
  // States are not reset between cases; each case checks only its own state.
  for (const Case& c : cases) {
    Num(c.set, {c.value});
    EXPECT_EQ(g_States.GetRenderState(c.state), c.stored) << c.set;
    EXPECT_EQ(Num(c.get), c.read) << c.get;
  }
}

TEST_F(GpuStateFunctions, FogOffKeepsColourAndDistances) {
  // The colour gains 0xFF in its top byte (0x0000FF becomes 0xFF0000FF), and start and end are
  // stored as the bit patterns of floats.
  Num("gpu_set_fog", {Bool(true), Real(0x0000FF), Real(10), Real(200.5)});
  EXPECT_EQ(g_States.GetRenderState(eRS_FogEnable), 1u);
  EXPECT_EQ(g_States.GetRenderState(eRS_FogColor), 0xFF0000FFu);
  EXPECT_EQ(g_States.GetRenderState(eRS_FogStart), Bits(10.0f));
  EXPECT_EQ(g_States.GetRenderState(eRS_FogEnd), Bits(200.5f));
  // The getter answers reals in the order enable, colour word, start, end.
  EXPECT_EQ(Reals("gpu_get_fog"), (std::vector<double>{1, 0xFF0000FF, 10, 200.5}));

  // Turning fog off changes only the enable; the colour and distances stay as set before.
  Num("gpu_set_fog", {Bool(false), Real(255), Real(0), Real(100)});
  EXPECT_EQ(Reals("gpu_get_fog"), (std::vector<double>{0, 0xFF0000FF, 10, 200.5}));
  // The array form, and the fog read whatever the arguments.
  Num("gpu_set_fog", {RealArray({1, 0x00FF00, 1, 2})});
  // 0x00FF00 becomes 0xFF00FF00, and the argument given to the getter is ignored.
  EXPECT_EQ(Reals("gpu_get_fog", {Real(9)}), (std::vector<double>{1, 0xFF00FF00, 1, 2}));
}

TEST_F(GpuStateFunctions, ColourWriteMask) {
  // One flag per bit, the first flag lowest: {1,0,1,0} gives 1 + 4 = 5.
  Num("gpu_set_colourwriteenable", {RealArray({1, 0, 1, 0})});
  EXPECT_EQ(g_States.GetRenderState(eRS_ColorWriteEnable), 5u);
  EXPECT_EQ(Reals("gpu_get_colorwriteenable"), (std::vector<double>{1, 0, 1, 0}));
  // Any nonzero value counts as on, -1 included: {0,2,false,-1} gives 2 + 8 = 10, and the getter
  // answers each flag as 0 or 1.
  Num("gpu_set_colorwriteenable", {Real(0), Real(2), Bool(false), Real(-1)});
  EXPECT_EQ(g_States.GetRenderState(eRS_ColorWriteEnable), 10u);
  EXPECT_EQ(Reals("gpu_get_colourwriteenable"), (std::vector<double>{0, 1, 0, 1}));
}

TEST_F(GpuStateFunctions, SamplerSettersReachEveryStageOrOne) {
  struct Case {
    const char* setter;  // the plain name; "_ext" appended for the stage form
    const char* getter;
    eSamplerState state;
    double value;
    uint32_t stored;
  };
  // stored is the raw sampler value: filter, anisotropy and enable keep integers, while bias and
  // the mip limits are stored as float bit patterns, so 4 becomes Bits(4.0f).
  const Case cases[] = {
      {"gpu_set_tex_mip_filter", "gpu_get_tex_mip_filter", eSS_MipFilter, 2, 2},
      {"gpu_set_tex_mip_bias", "gpu_get_tex_mip_bias", eSS_MipBias, -0.75, Bits(-0.75f)},
      {"gpu_set_tex_min_mip", "gpu_get_tex_min_mip", eSS_MinMip, 2.5, Bits(2.5f)},
      {"gpu_set_tex_max_mip", "gpu_get_tex_max_mip", eSS_MaxMip, 4, Bits(4.0f)},
      {"gpu_set_tex_max_aniso", "gpu_get_tex_max_aniso", eSS_MaxAniso, 4, 4},
      {"gpu_set_tex_mip_enable", "gpu_get_tex_mip_enable", eSS_MipEnable, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string setExt = std::string(c.setter) + "_ext", getExt = std::string(c.getter) + "_ext";
    g_States.Reset();
    // Stage 0's value after Reset stands in for every stage, so all stages must start equal.
    const uint32_t initial = g_States.GetSamplerState(0, c.state);
    // Only stage 6 changes; stages 8 and -1 are out of range and ignored.
    Num(setExt.c_str(), {Real(6), Real(c.value)});
    Num(setExt.c_str(), {Real(8), Real(c.value)});  // no such stage: ignored
    Num(setExt.c_str(), {Real(-1), Real(c.value)});
    for (int stage = 0; stage < 8; ++stage)
      EXPECT_EQ(g_States.GetSamplerState(stage, c.state), stage == 6 ? c.stored : initial) << setExt << stage;
    EXPECT_EQ(Num(getExt.c_str(), {Real(6)}), c.value) << getExt;
    // A getter on stage 8 answers -1.
    EXPECT_EQ(Num(getExt.c_str(), {Real(8)}), -1) << getExt;

    // The plain setter writes all eight stages, and the plain getter reads the value back.
    Num(c.setter, {Real(c.value)});
    for (int stage = 0; stage < 8; ++stage)
      EXPECT_EQ(g_States.GetSamplerState(stage, c.state), c.stored) << c.setter;
    EXPECT_EQ(Num(c.getter), c.value) << c.getter;
  }
}

TEST_F(GpuStateFunctions, FilterAndRepeatAreBooleansPerStage) {
  // Turning filtering off sets both the Mag and Min filters to 0 on every stage; turning repeat
  // off sets the address to 1, and turning it on sets the address to 0.
  Num("gpu_set_texfilter", {Bool(false)});
  Num("gpu_set_tex_repeat", {Bool(false)});
  for (int stage = 0; stage < 8; ++stage) {
    EXPECT_EQ(g_States.GetSamplerState(stage, eSS_MagFilter), 0u);
    EXPECT_EQ(g_States.GetSamplerState(stage, eSS_MinFilter), 0u);
    EXPECT_EQ(g_States.GetSamplerState(stage, eSS_AddressV), 1u);
  }
  EXPECT_EQ(Num("gpu_get_tex_filter"), 0);
  EXPECT_EQ(Num("gpu_get_texrepeat"), 0);

  Num("gpu_set_tex_filter_ext", {Real(3), Bool(true)});
  Num("gpu_set_texrepeat_ext", {Real(3), Bool(true)});
  // Stage 9 is ignored, so only stage 3 changes; stage 2 and the plain getter still answer 0.
  Num("gpu_set_texfilter_ext", {Real(9), Bool(true)});
  EXPECT_EQ(g_States.GetSamplerState(3, eSS_MinFilter), 1u);
  EXPECT_EQ(g_States.GetSamplerState(3, eSS_AddressU), 0u);
  EXPECT_EQ(Num("gpu_get_texfilter_ext", {Real(3)}), 1);
  EXPECT_EQ(Num("gpu_get_tex_repeat_ext", {Real(3)}), 1);
  EXPECT_EQ(Num("gpu_get_tex_filter_ext", {Real(2)}), 0);
  EXPECT_EQ(Num("gpu_get_texfilter"), 0);
  // A stage outside 0..7 answers false whatever stage 0 holds.
  Num("gpu_set_texfilter", {Bool(true)});
  Num("gpu_set_texrepeat", {Bool(true)});
  EXPECT_EQ(Num("gpu_get_texfilter_ext", {Real(8)}), 0);
  EXPECT_EQ(Num("gpu_get_texrepeat_ext", {Real(-1)}), 0);
  EXPECT_EQ(Num("gpu_get_tex_filter"), 1);
  EXPECT_EQ(Num("gpu_get_tex_repeat"), 1);
}

TEST_F(GpuStateFunctions, AnisotropyOutsideOneToSixteenChangesNothing) {
  const StateSnapshot before = TakeSnapshot();
  // 20 and 0 are each refused with one debug line, the ext form reporting under the plain name,
  // and no value changes; 1 is accepted.
  Num("gpu_set_tex_max_aniso", {Real(20)});
  Num("gpu_set_tex_max_aniso_ext", {Real(2), Real(0)});
  EXPECT_EQ(TakeSnapshot(), before);
  EXPECT_EQ(console.debug.messages,
            (std::vector<std::string>(2, "gpu_set_tex_max_aniso() - value must be between 1 and 16")));
  Num("gpu_set_tex_max_aniso_ext", {Real(2), Real(1)});
  EXPECT_EQ(g_States.GetSamplerState(2, eSS_MaxAniso), 1u);
}

TEST_F(GpuStateFunctions, PushAndPopTheWholeState) {
  // The pop restores everything pushed, blend and stage-7 sampler values alike, with nothing
  // logged.
  Num("gpu_push_state");
  Num("gpu_set_blendmode", {Real(1)});
  Num("gpu_set_tex_mip_bias_ext", {Real(7), Real(1.5)});
  Num("gpu_pop_state");
  EXPECT_EQ(Num("gpu_get_blendmode"), 0);
  EXPECT_EQ(Num("gpu_get_tex_mip_bias_ext", {Real(7)}), 0);
  EXPECT_TRUE(console.debug.messages.empty());

  // Popping the empty stack logs one line and the game goes on.
  Num("gpu_pop_state");
  EXPECT_EQ(console.debug.All(), "Attempting to drop below bottom of GPU state stack\n");
  console.debug.messages.clear();
  // Thirty-three pushes: the stack holds 32, and the push beyond that logs a single line.
  for (int i = 0; i < 33; ++i) Num("gpu_push_state");
  EXPECT_EQ(console.debug.All(), "GPU state stack has run out of space\n");
  EXPECT_EQ(g_States.StackDepth(), 32);
}

// Keys of the state map in insertion order.
std::vector<std::string> StateMapKeys() {
  // 18 render keys, then 10 sampler names for each of the 8 stages, 80 more: 98 keys, matching
  // GPU_STATE_MAP_KEYS.
  std::vector<std::string> keys = {
      "blendenable",     "ztestenable",   "zfunc",          "zwriteenable",   "fogenable",
      "fogcolor",        "fogstart",      "fogend",         "cullmode",       "srcblend",
      "destblend",       "srcblendalpha", "destblendalpha", "sepalphaenable", "colorwriteenable",
      "alphatestenable", "alphatestref",  "alphatestfunc"};
  for (const char* name : {"magfilter", "minfilter", "mipfilter", "addressu", "addressv", "mipmip", "maxmip",
                           "mipbias", "maxaniso", "mipenable"})
    for (int stage = 0; stage < 8; ++stage) keys.push_back(name + std::to_string(stage));
  return keys;
}

double MapNumber(int handle, const char* key) {
  // Looks the key up as a string value and frees it afterwards; a missing key reads NaN, and the
  // value is read as a real without checking its kind.
  RValue k = Str(key);
  const MapStore* e = GetDsMap(handle)->Find(&k);
  FREE_RValue(&k);
  return e != nullptr ? e->m_value.val : std::nan("");
}

TEST_F(GpuStateFunctions, StateMapHoldsEveryKeyInOrder) {
  Num("gpu_set_tex_mip_bias_ext", {Real(5), Real(0.1)});
  Num("gpu_set_fog", {Real(1), Real(0x123456), Real(3), Real(4)});
  // gpu_get_state answers a new ds_map handle, which TearDown's FreeAllDataStructures frees.
  const int handle = static_cast<int>(Num("gpu_get_state"));
  const CDS_Map* map = GetDsMap(handle);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Size(), GPU_STATE_MAP_KEYS);
  EXPECT_EQ(GPU_STATE_MAP_KEYS, 98);
  // A map filled with the same keys in the documented order walks the same way, chains included.
  const std::vector<std::string> keys = StateMapKeys();
  // A map filled with Add in StateMapKeys order must walk the same way, bucket chains included,
  // which proves the insertion order.
  CDS_Map reference;
  for (const std::string& k : keys) reference.Add(k.c_str(), 0, nullptr);
  EXPECT_EQ(MapKeysInWalkOrder(*map), MapKeysInWalkOrder(reference));

  // The values left after Reset, besides the two set above.
  EXPECT_EQ(MapNumber(handle, "magfilter0"), 1);
  EXPECT_EQ(MapNumber(handle, "mipmip7"), 0);
  EXPECT_EQ(MapNumber(handle, "maxmip3"), 16);
  EXPECT_EQ(MapNumber(handle, "mipenable4"), 2);
  // The map holds the stored float widened to a double, not 0.1 itself.
  EXPECT_EQ(MapNumber(handle, "mipbias5"), static_cast<double>(0.1f));  // a float, not the real 0.1
  // The fog colour gains its 0xFF top byte: 0x123456 becomes 0xFF123456.
  EXPECT_EQ(MapNumber(handle, "fogcolor"), 0xFF123456u);
  EXPECT_EQ(MapNumber(handle, "fogend"), 4);
  EXPECT_EQ(MapNumber(handle, "destblendalpha"), 6);
}

TEST_F(GpuStateFunctions, PartialMapChangesOnlyItsKeys) {
  const int handle = CreateDsMap(0);
  CDS_Map* map = GetDsMap(handle);
  // Only zfunc and addressu2 are applied; the other entries are ignored: stage 9, no stage, a
  // stage that is not a number, an unknown render key, a string value and a numeric key.
  map->Add("zfunc", 3, nullptr);
  map->Add("addressu2", 1, nullptr);
  map->Add("addressu9", 1, nullptr);   // no such stage
  map->Add("addressu", 1, nullptr);    // no stage
  map->Add("addressu2x", 1, nullptr);  // not a stage number
  map->Add("zfunction", 7, nullptr);   // not a render key
  map->Add("mipbias", 5, "text");      // a string value
  RValue numberKey = Real(9), value = Real(1);
  map->Add(&numberKey, &value);
  StateSnapshot expected = TakeSnapshot();
  expected[eRS_ZFunc] = 3;
  // The snapshot index for stage 2 is eRS_MAX + 2 * eSS_MAX + eSS_AddressU, the way TakeSnapshot
  // lays out the stages.
  expected[eRS_MAX + 2 * eSS_MAX + eSS_AddressU] = 1;
  Num("gpu_set_state", {Real(handle)});
  EXPECT_EQ(TakeSnapshot(), expected);
}

TEST_F(GpuStateFunctions, MapRestoresExactlyTheStateItWasTakenFrom) {
  // Values are moved off their defaults in every kind: blend factors, negative and large fog
  // distances, a partial colour mask, and per-stage and all-stage sampler values.
  Num("gpu_set_blendmode_ext_sepalpha", {Real(2), Real(3), Real(9), Real(10)});
  Num("gpu_set_fog", {Real(1), Real(0xABCDEF), Real(-5.5), Real(1e6)});
  Num("gpu_set_colourwriteenable", {Real(0), Real(1), Real(1), Real(0)});
  Num("gpu_set_cullmode", {Real(1)});
  Num("gpu_set_alphatestref", {Real(200)});
  Num("gpu_set_tex_max_aniso_ext", {Real(4), Real(8)});
  Num("gpu_set_tex_min_mip_ext", {Real(7), Real(0.3)});
  Num("gpu_set_tex_mip_bias", {Real(-1.25)});
  Num("gpu_set_texrepeat_ext", {Real(1), Bool(false)});
  Num("gpu_set_tex_mip_enable_ext", {Real(0), Real(1)});
  const StateSnapshot taken = TakeSnapshot();
  const int handle = static_cast<int>(Num("gpu_get_state"));
  g_States.Reset();
  // Reset must change the state, or the restore would prove nothing.
  ASSERT_NE(TakeSnapshot(), taken);
  Num("gpu_set_state", {Real(handle)});
  // Setting from the map restores all 116 values exactly.
  EXPECT_EQ(TakeSnapshot(), taken);
}

TEST_F(GpuStateFunctions, SetStateRefusesAMissingMap) {
  const StateSnapshot before = TakeSnapshot();
  // An unknown handle and a missing argument each log one report and leave the state as it was.
  EXPECT_TRUE(
      IsLoggedReport(Errors("gpu_set_state", {Real(42)}), "gpu_set_state() - ds_map index is invalid"));
  EXPECT_TRUE(IsLoggedReport(Errors("gpu_set_state", {}),
                             "gpu_set_state() - wrong number of arguments - should take ds_map"));
  EXPECT_EQ(TakeSnapshot(), before);
}

// Every name called with a wrong count: its message, the result it answers and no state changed.
TEST_F(GpuStateFunctions, WrongArgumentCountsReportTheirMessages) {
  // Setters leave the result alone on a refused call, while several getters answer 0 or -1, as the
  // rows record.
  constexpr double kUntouched = 1e300;  // the result is left as the caller preset it
  // Message text is given as the routines log it, with names and spellings as they stand,
  // including the form feed in tf that the check after the table confirms.
  const std::string tf = "wrong number of parameters (takes a single true\ffalse parameter)";
  const std::string single = "should be passed a single parameter";
  const std::string none = "shouldn't take any arguments", noParams = "shouldn't take any parameters";
  const std::string stagePar = "incorrect number of parameters, should take stage index";
  const std::string stageArg = "wrong number of arguments - should take stage index";
  struct Row {
    const char* name;
    int argc;
    std::string message;
    double result;
  };
  const Row rows[] = {
      {"gpu_set_blendenable", 0, "gpu_set_blendenable() - " + tf, kUntouched},
      {"gpu_set_ztestenable", 2, "gpu_set_ztestenable() - " + tf, kUntouched},
      {"gpu_set_zfunc", 0, "gpu_set_zfunc() - " + single, kUntouched},
      {"gpu_set_zwriteenable", 0, "gpu_set_zwriteenable() - " + tf, kUntouched},
      {"gpu_set_cullmode", 2, "gpu_set_cullmode() - " + single, kUntouched},
      {"gpu_set_blendmode", 0, "gpu_set_blendmode() - " + single, kUntouched},
      {"gpu_set_blendmode_ext", 3, "gpu_set_blendmode_ext() - should be passed two parameters", kUntouched},
      {"gpu_set_blendmode_ext_sepalpha", 2,
       "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters", kUntouched},
      {"gpu_set_colorwriteenable", 0, "gpu_set_colourwriteenable() - should be passed four parameters",
       kUntouched},
      {"gpu_set_colourwriteenable", 3, "gpu_set_colourwriteenable() - should be passed four parameters",
       kUntouched},
      {"gpu_set_alphatestenable", 0, "gpu_set_alphatestenable() - " + tf, kUntouched},
      {"gpu_set_alphatestref", 2, "gpu_set_alphatestref() - " + single, kUntouched},
      {"gpu_set_alphatestfunc", 0, "gpu_set_alphatestfunc() - " + single, kUntouched},
      {"gpu_set_fog", 2,
       "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))", kUntouched},
      {"gpu_set_texfilter", 0, "gpu_set_texfilter() - " + single, kUntouched},
      {"gpu_set_tex_filter", 2, "gpu_set_texfilter() - " + single, kUntouched},
      {"gpu_set_texfilter_ext", 0,
       "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)", kUntouched},
      {"gpu_set_texrepeat", 0, "gpu_set_texrepeat() - " + single, kUntouched},
      {"gpu_set_tex_repeat_ext", 1,
       "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)", kUntouched},
      {"gpu_set_tex_filter_ext", 1,
       "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)", kUntouched},
      {"gpu_set_tex_repeat", 2, "gpu_set_texrepeat() - " + single, kUntouched},
      {"gpu_set_texrepeat_ext", 3,
       "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)", kUntouched},
      {"gpu_set_tex_mip_filter", 0, "gpu_set_texmipfilter() - " + single, kUntouched},
      {"gpu_set_tex_mip_filter_ext", 1,
       "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)", kUntouched},
      {"gpu_set_tex_mip_bias", 0, "gpu_set_texmipbias() - " + single, kUntouched},
      {"gpu_set_tex_mip_bias_ext", 1,
       "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)", kUntouched},
      {"gpu_set_tex_min_mip", 2, "gpu_set_texminmip() - " + single, kUntouched},
      {"gpu_set_tex_min_mip_ext", 1,
       "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)", kUntouched},
      {"gpu_set_tex_max_mip", 0, "gpu_set_texmaxmip() - " + single, kUntouched},
      {"gpu_set_tex_max_mip_ext", 3,
       "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)", kUntouched},
      {"gpu_set_tex_max_aniso", 0, "gpu_set_texmaxaniso() - " + single, kUntouched},
      {"gpu_set_tex_max_aniso_ext", 1,
       "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)", kUntouched},
      {"gpu_set_tex_mip_enable", 0, "gpu_set_texmipenable() - " + single, kUntouched},
      {"gpu_set_tex_mip_enable_ext", 1,
       "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)",
       kUntouched},
      {"gpu_get_blendenable", 1, "gpu_get_blendenable() - " + none, 0},
      {"gpu_get_ztestenable", 1, "gpu_get_ztestenable() - " + none, 0},
      {"gpu_get_zfunc", 1, "gpu_get_zfunc() - " + none, kUntouched},
      {"gpu_get_zwriteenable", 1, "gpu_get_zwriteenable() - " + none, 0},
      {"gpu_get_cullmode", 1, "gpu_get_cullmode() - " + none, kUntouched},
      {"gpu_get_blendmode", 1, "gpu_get_blendmode() - " + none, -1},
      {"gpu_get_blendmode_ext", 1, "gpu_get_blendmode_ext() - " + none, -1},
      {"gpu_get_blendmode_ext_sepalpha", 1, "gpu_get_blendmode_ext_sepalpha() - " + none, -1},
      {"gpu_get_blendmode_src", 1, "gpu_get_blendmode_src() - " + none, kUntouched},
      {"gpu_get_blendmode_dest", 1, "gpu_get_blendmode_dest() - " + none, kUntouched},
      {"gpu_get_blendmode_srcalpha", 1, "gpu_get_blendmode_srcalpha() - " + none, kUntouched},
      {"gpu_get_blendmode_destalpha", 1, "gpu_get_blendmode_destalpha() - " + none, kUntouched},
      {"gpu_get_colorwriteenable", 1, "gpu_get_colorwriteenable_r() - " + none, 0},
      {"gpu_get_colourwriteenable", 1, "gpu_get_colorwriteenable_r() - " + none, 0},
      {"gpu_get_alphatestenable", 1, "gpu_get_alphatestenable() - " + none, 0},
      {"gpu_get_alphatestref", 1, "gpu_get_alphatestref() - " + none, kUntouched},
      {"gpu_get_alphatestfunc", 1, "gpu_get_alphatestfunc() - " + none, kUntouched},
      {"gpu_get_texfilter", 1, "gpu_get_texfilter() - " + none, 0},
      {"gpu_get_tex_filter", 2, "gpu_get_texfilter() - " + none, 0},
      {"gpu_get_texfilter_ext", 2, "gpu_get_texfilter_ext() - " + stageArg, 0},
      {"gpu_get_texrepeat", 1, "gpu_get_texrepeat() - " + none, 0},
      {"gpu_get_tex_repeat_ext", 0, "gpu_get_texrepeat_ext() - " + stageArg, 0},
      {"gpu_get_tex_filter_ext", 0, "gpu_get_texfilter_ext() - " + stageArg, 0},
      {"gpu_get_tex_repeat", 1, "gpu_get_texrepeat() - " + none, 0},
      {"gpu_get_texrepeat_ext", 2, "gpu_get_texrepeat_ext() - " + stageArg, 0},
      {"gpu_get_tex_mip_filter", 1, "gpu_get_texmipfilter() - " + none, -1},
      {"gpu_get_tex_mip_filter_ext", 0, "gpu_get_texmipfilter_ext() - " + stagePar, -1},
      {"gpu_get_tex_mip_bias", 1, "gpu_get_texmipbias() - " + noParams, -1},
      {"gpu_get_tex_mip_bias_ext", 0, "gpu_get_texmipbias_ext() - " + stagePar, -1},
      {"gpu_get_tex_min_mip", 1, "gpu_get_texminmip() - " + noParams, -1},
      {"gpu_get_tex_min_mip_ext", 2, "gpu_get_texminmip_ext() - " + stagePar, -1},
      {"gpu_get_tex_max_mip", 1, "gpu_get_texmaxmip() - " + noParams, -1},
      {"gpu_get_tex_max_mip_ext", 0, "gpu_get_texmaxmip_ext() - should take stage index", -1},
      {"gpu_get_tex_max_aniso", 1, "gpu_get_texmaxaniso() - " + noParams, -1},
      {"gpu_get_tex_max_aniso_ext", 0, "gpu_get_texmaxaniso_ext() - should take stage index", -1},
      {"gpu_get_tex_mip_enable", 1, "gpu_get_texmipenable() - " + noParams, -1},
      {"gpu_get_tex_mip_enable_ext", 0, "gpu_get_texmipenable_ext() - should take stage index", -1},
  };
  EXPECT_NE(tf.find('\f'), std::string::npos);
  // The table covers every name but those without a count check and the whole-state ones.
  std::set<std::string> covered = {"gpu_get_fog", "gpu_push_state", "gpu_pop_state", "gpu_get_state",
                                   "gpu_set_state"};
  for (const Row& r : rows) covered.insert(r.name);
  for (const ConditionalRegistration& row : g_GpuStateFunctionRows)
    EXPECT_TRUE(covered.count(row.row.name)) << row.row.name;
  EXPECT_EQ(covered.size(), GPU_STATE_FUNCTION_COUNT);
  for (const Row& r : rows) {
    // Arguments that would change a state if they were taken: 1 for every position.
    std::vector<RValue> cells(r.argc, Real(1));
    const StateSnapshot before = TakeSnapshot();
    // The result is preset so that a routine leaving it alone can be told apart from one that
    // answers 0 or -1.
    RValue result = Real(kUntouched);
    const std::string out = ErrorOutput([&] {
      // Called directly with the row's count; with no cells the argument pointer is null.
      RegisteredRoutine(r.name)(result, nullptr, nullptr, r.argc, cells.empty() ? nullptr : cells.data());
    });
    EXPECT_TRUE(IsLoggedReport(out, r.message)) << r.name << ": " << out;
    // The result must stay a real, whether it was left alone or written.
    EXPECT_EQ(KindOf(&result), VALUE_REAL) << r.name;
    EXPECT_EQ(result.val, r.result) << r.name;
    FREE_RValue(&result);
    EXPECT_EQ(TakeSnapshot(), before) << r.name;
  }
}
}  // namespace
