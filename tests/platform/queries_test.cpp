// Operating-system, device and display queries: virtual keys, raw and GUI mouse positions, the GUI layer's
// size, language and region, the system information map and the fixed answers.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/argument_getters.h"
#include "data/ds_map.h"
#include "data/ds_native.h"
#include "gfx/display_state.h"
#include "gfx/graphics_state.h"
#include "core/device_id.h"
#include "input/mouse_position.h"
#include "input/virtual_keys.h"
#include "platform/device_input_functions.h"
#include "platform/host_providers.h"
#include "platform/locale_names.h"
#include "platform/window_size.h"
#include "platform_fixture.h"
#include "room/gui_layer.h"

namespace {

// A 640 by 480 device makes the GUI size default to those values; TearDown frees every virtual key
// slot, zeroes the mouse positions and restores a 1024 by 768 device so later tests start from the
// same state.
class Queries : public PlatformFunctions {
 protected:
  void SetUp() override {
    PlatformFunctions::SetUp();
    GUI_Layer_Reset();
    g_DeviceWidth = 640;
    g_DeviceHeight = 480;
  }
  void TearDown() override {
    for (int i = 0; i < VIRTUAL_KEY_TABLE_SIZE; ++i) FreeVirtualKey(i);
    for (int d = 0; d < IO_MOUSE_DEVICES; ++d) g_MousePosX[d] = g_MousePosY[d] = 0;
    GUI_Layer_Reset();
    g_DeviceWidth = 1024;
    g_DeviceHeight = 768;
    PlatformFunctions::TearDown();
  }

  // Calls the routine by name with real arguments and returns its real result; any count of values
  // may be passed, whatever the routine expects.
  double Real(char const* name, std::initializer_list<double> values = {}) {
    return CallReal(Routine(name), values);
  }
  // The Cell releases the result; a non-string answer becomes a marker text so a comparison fails
  // readably instead of reading a missing string.
  std::string Text(char const* name) {
    ArgList none;
    Cell result(Call(name, none));
    return KindOf(&result.v) == VALUE_STRING ? QJGetString(&result.v, 0) : "<not a string>";
  }
};

// Handles are 1-based: slot 0 answers 1. The arguments are x, y, width, height and key code, so
// right = 10 + 30 = 40 and bottom = 20 + 40 = 60.
TEST_F(Queries, VirtualKeysFillTheTableAndCheckTheirIds) {
  EXPECT_EQ(Real("virtual_key_add", {10, 20, 30, 40, 65}), 1.0);
  SVirtualKeyDef const& first = g_pVirtualKeys[0];
  EXPECT_EQ(first.flags, VIRTUAL_KEY_IN_USE) << "a new key is hidden";
  EXPECT_EQ(first.right, 40);
  EXPECT_EQ(first.bottom, 60);
  EXPECT_EQ(first.keycode, 65);

  Real("virtual_key_show", {1});
  EXPECT_EQ(first.flags, VIRTUAL_KEY_IN_USE | VIRTUAL_KEY_SHOWN);
  Real("virtual_key_hide", {1});
  EXPECT_EQ(first.flags, VIRTUAL_KEY_IN_USE);

  // Handles 2 to 128 fill the rest of the table in order; the 129th add finds no free slot and
  // answers -1.
  for (int i = 2; i <= VIRTUAL_KEY_TABLE_SIZE; ++i) ASSERT_EQ(Real("virtual_key_add", {0, 0, 1, 1, 32}), i);
  EXPECT_EQ(Real("virtual_key_add", {0, 0, 1, 1, 32}), -1.0) << "all 128 entries are in use";

  // A freed entry is taken again.
  Real("virtual_key_delete", {5});
  EXPECT_EQ(Real("virtual_key_add", {0, 0, 1, 1, 32}), 5.0);

  EXPECT_EQ(Reports(), 0);
  // Handles run from 1 to 128, so 0, -1 and 129 are all rejected: each of the three values logs
  // one report for show and one for delete, 6 in all, and slot 0 is left unchanged.
  for (double bad : {0.0, -1.0, 129.0}) {
    uint32_t const before = first.flags;
    Real("virtual_key_show", {bad});
    Real("virtual_key_delete", {bad});
    EXPECT_EQ(first.flags, before);
  }
  EXPECT_EQ(Reports(), 6);
  EXPECT_NE(consoles.release.All().find("Illegal virtual key handle"), std::string::npos);
}

// Devices 0 to 9 are read from the position arrays; 10 and -1 fall outside and answer 0 instead of
// reading past the arrays.
TEST_F(Queries, RawMousePositionsOfDevicesZeroToNine) {
  g_MousePosX[3] = 17;
  g_MousePosY[3] = -4;
  g_MousePosX[9] = 99;
  EXPECT_EQ(Real("device_mouse_raw_x", {3}), 17.0);
  EXPECT_EQ(Real("device_mouse_raw_y", {3}), -4.0);
  EXPECT_EQ(Real("device_mouse_raw_x", {9}), 99.0);
  for (double device : {10.0, -1.0}) {
    EXPECT_EQ(Real("device_mouse_raw_x", {device}), 0.0) << device;
    EXPECT_EQ(Real("device_mouse_raw_y", {device}), 0.0) << device;
  }
  EXPECT_EQ(GetRawMouseX(10), 0);
}

// Called directly rather than through Call, which presets the result to undefined; this shows that
// an out-of-range device writes nothing at all into the result.
TEST_F(Queries, MouseToGuiOutsideTheDevicesLeavesTheResult) {
  ArgList args{MakeReal(10)};
  RValue result = MakeReal(1234);
  F_MouseXToGUI(result, nullptr, nullptr, args.size(), args.data());
  EXPECT_EQ(result.val, 1234.0);
  F_MouseYToGUI(result, nullptr, nullptr, args.size(), args.data());
  EXPECT_EQ(result.val, 1234.0);
}

// Until a size is set, the GUI size tracks the window (640 by 480 here, matching browser_width and
// browser_height); setting one answers 0, does not maximise and leaves the offsets unset.
TEST_F(Queries, GuiSizeFollowsTheWindowUntilSet) {
  EXPECT_EQ(Real("display_get_gui_width"), 640.0);
  EXPECT_EQ(Real("display_get_gui_height"), 480.0);
  EXPECT_EQ(Real("display_get_gui_width"), GetBrowserWidthM()) << "browser_width";
  EXPECT_EQ(Real("display_get_gui_height"), GetBrowserHeightM()) << "browser_height";
  EXPECT_EQ(Real("display_set_gui_size", {320, 240}), 0.0);
  EXPECT_EQ(Real("display_get_gui_width"), 320.0);
  EXPECT_EQ(Real("display_get_gui_height"), 240.0);
  EXPECT_FALSE(g_GUI_Maximise);
  EXPECT_EQ(g_GUI_Xoffset, GUI_OFFSET_UNSET);
}

// The GUI transform only changes during the GUI pass, so g_InGUI_Zone must be set before the
// changes are expected to take effect.
TEST_F(Queries, MouseToGuiThroughTheGuiTransform) {
  g_MousePosX[0] = 101;
  g_MousePosY[0] = 51;
  g_MousePosX[2] = 333;
  g_MousePosY[2] = 7;

  // Outside the GUI pass a change waits for the next pass: the transform is still the identity.
  Real("display_set_gui_maximise", {2, 2, 10, 0});
  EXPECT_EQ(Real("device_mouse_x_to_gui", {0}), 101.0);

  // Maximised at scale 1 without offsets in an even-sized window: GUI and window positions agree.
  g_InGUI_Zone = true;
  // With no arguments the GUI is maximised at scale 1 with no offset, so each device's position
  // passes through unchanged.
  Real("display_set_gui_maximise");
  for (int device : {0, 2}) {
    EXPECT_EQ(Real("device_mouse_x_to_gui", {double(device)}), g_MousePosX[device]) << device;
    EXPECT_EQ(Real("device_mouse_y_to_gui", {double(device)}), g_MousePosY[device]) << device;
  }

  // A fixed GUI of half the window: the window covers it at scale 2, and the result is rounded down.
  Real("display_set_gui_size", {320, 240});
  EXPECT_EQ(Real("device_mouse_x_to_gui", {0}), 50.0);
  EXPECT_EQ(Real("device_mouse_y_to_gui", {0}), 25.0);
  float gx = 0, gy = 0;
  ConvertRawToGUI(101, 51, gx, gy);
  EXPECT_FLOAT_EQ(gx, 50.5f) << "the conversion itself does not round";
  EXPECT_FLOAT_EQ(gy, 25.5f);

  // Maximised at scale 2 moved right by 10: window x = 2 * GUI x + 10.
  Real("display_set_gui_maximise", {2, 2, 10});
  EXPECT_EQ(g_GUI_Yoffset, GUI_OFFSET_UNSET) << "an offset not given stays unset";
  g_MousePosX[0] = 100;
  EXPECT_EQ(Real("device_mouse_x_to_gui", {0}), 45.0);
  EXPECT_EQ(Real("device_mouse_y_to_gui", {0}), 25.0);
  EXPECT_EQ(g_GUI_Width, -1) << "maximising forgets a fixed size";
}

// The language is the text before '_', the region the text after it up to '.' or '@'; only the
// first of a ':' list counts; C, POSIX, an empty name and nullptr all give "en" with no region.
TEST_F(Queries, LanguageAndRegionFromTheLocale) {
  struct Case {
    char const* name;
    char const* language;
    char const* region;
  } const cases[] = {
      {"pt_BR.UTF-8", "pt", "BR"}, {"C", "en", ""},  {"POSIX", "en", ""},
      {"C.UTF-8", "en", ""},       {"de", "de", ""}, {"sr_RS@latin", "sr", "RS"},
      {"fr_CA:en_US", "fr", "CA"}, {"", "en", ""},   {nullptr, "en", ""},
  };
  for (Case const& c : cases) {
    char language[16], region[16];
    ParseLocaleName(c.name, language, sizeof(language), region, sizeof(region));
    EXPECT_STREQ(language, c.language) << (c.name ? c.name : "(none)");
    EXPECT_STREQ(region, c.region) << (c.name ? c.name : "(none)");
  }
}

// Sets the locale variables for one test and restores them, with the cached answers forgotten both ways.
class LocaleEnvironment {
 public:
  // All four variables are saved and cleared, then only LANG is set, so LANG is the only source;
  // the cached answers are dropped so the next query reads the new environment.
  explicit LocaleEnvironment(char const* lang) {
    for (char const* name : kNames) {
      char const* value = std::getenv(name);
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("LANG", lang, 1);
    ResetLocaleNames();
  }
  // Each variable is restored to its saved value, or removed if it had none, then the cache is
  // dropped again so later tests do not see this test's answers.
  ~LocaleEnvironment() {
    for (auto const& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    ResetLocaleNames();
  }

 private:
  static constexpr char const* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<char const*, std::optional<std::string>>> saved_;
};

// The answers are cached after the first query; only ResetLocaleNames makes a later change of the
// environment visible.
TEST_F(Queries, LanguageAndRegionAreReadOncePerProcess) {
  {
    LocaleEnvironment brazil("pt_BR.UTF-8");
    EXPECT_EQ(Text("os_get_language"), "pt");
    EXPECT_EQ(Text("os_get_region"), "BR");
    setenv("LANG", "C", 1);
    EXPECT_EQ(Text("os_get_language"), "pt") << "a later change of the environment is not seen";
  }
  LocaleEnvironment neutral("C");
  EXPECT_EQ(Text("os_get_language"), "en");
  EXPECT_EQ(Text("os_get_region"), "");
  setenv("LC_ALL", "it_IT.UTF-8", 1);
  ResetLocaleNames();
  EXPECT_EQ(Text("os_get_region"), "IT") << "LC_ALL comes before LANG";
  setenv("LANGUAGE", "nl_BE:fr", 1);
  ResetLocaleNames();
  EXPECT_EQ(Text("os_get_language"), "nl") << "LANGUAGE comes first";
}

// Returns marker texts for a missing map, a missing key or a non-string value, so each failure
// shows up distinctly in a comparison.
std::string MapText(int map, char const* key) {
  CDS_Map* m = GetDsMap(map);
  if (m == nullptr) return "<no map>";
  Cell k(Str(key));
  MapStore const* entry = m->Find(&k.v);
  if (entry == nullptr) return "<absent>";
  return KindOf(&entry->m_value) == VALUE_STRING ? QJGetString(&entry->m_value, 0) : "<not a string>";
}

// With no GL context the three GL strings are present but empty; the udid comes from the provider
// installed here.
TEST_F(Queries, SystemInformationWithoutAGLContext) {
  SetUDIDOverride("0123456789abcdef0123456789abcdef01234567");
  Wexo_SetDeviceIdProvider(QJUDID);
  int const first = static_cast<int>(Real("os_get_info"));
  int const second = static_cast<int>(Real("os_get_info"));
  EXPECT_NE(first, second) << "every call makes a new map";
  for (char const* key : {"gl_vendor_string", "gl_renderer_string", "gl_version_string"})
    EXPECT_EQ(MapText(first, key), "") << key;
  EXPECT_EQ(MapText(first, "udid"), "0123456789abcdef0123456789abcdef01234567");

  // A long identifier is cut; the host's "not supported" answer is left out; no provider, no key.
  std::string const longId(3000, 'a');
  SetUDIDOverride(longId.c_str());
  int const cut = static_cast<int>(Real("os_get_info"));
  EXPECT_EQ(MapText(cut, "udid"), longId.substr(0, 2047));
  SetUDIDOverride("NOT YET SUPPORTED");
  int const unsupported = static_cast<int>(Real("os_get_info"));
  EXPECT_EQ(MapText(unsupported, "udid"), "<absent>");
  Wexo_SetDeviceIdProvider(nullptr);
  SetUDIDOverride(nullptr);
  int const none = static_cast<int>(Real("os_get_info"));
  EXPECT_EQ(MapText(none, "udid"), "<absent>");
  // Each os_get_info call made a new map, so all five must be destroyed here.
  for (int map : {first, second, cut, unsupported, none}) DestroyDsMap(map);
}

// Every case is called with the two arguments 1, 1 whatever its count; the answers do not depend
// on them.
TEST_F(Queries, FixedAnswersOfTheDesktop) {
  struct Case {
    char const* name;
    double value;
  } const cases[] = {
      {"code_is_compiled", 1},   {"Wexo_GetPlatform", 6},      {"Wexo_GetDevice", -1},
      {"Wexo_GetCPUDetails", 0}, {"os_request_permission", 0}, {"os_check_permission", 0},
      {"device_get_tilt_x", 0},  {"device_is_keypad_open", 0}, {"os_lock_orientation", 0},
      {"display_get_dpi_x", 0},  {"display_get_dpi_y", 0},     {"device_mouse_check_button", 0},
      {"device_mouse_x", 0},     {"device_mouse_y", 0},
  };
  for (Case const& c : cases) EXPECT_EQ(Real(c.name, {1, 1}), c.value) << c.name;
  EXPECT_EQ(Text("url_get_domain"), "localhost");
  Wexo_SetConfigName("Release");
  EXPECT_EQ(Text("os_get_config"), "Release");
  Wexo_SetConfigName(nullptr);
  // Only checks that the timer does not go backwards between two calls, since its absolute value
  // depends on the moment of the call.
  double const before = Real("get_timer");
  EXPECT_GE(Real("get_timer"), before);
  // Whether a network is up depends on the machine, so only the range of the answer, 0 or 1, is
  // checked.
  double const net = Real("os_is_network_connected");
  EXPECT_TRUE(net == 0.0 || net == 1.0);
}

// The host query supplies both values when it returns true; when it returns false the values it
// wrote (55) are ignored and 0 is answered, and with no query at all 0 is answered too.
TEST_F(Queries, DisplayResolutionFromTheHostsQuery) {
  Wexo_SetDisplayDPIQuery([](float* x, float* y) {
    *x = 96.0f;
    *y = 120.0f;
    return true;
  });
  EXPECT_EQ(Real("display_get_dpi_x"), 96.0);
  EXPECT_EQ(Real("display_get_dpi_y"), 120.0);
  Wexo_SetDisplayDPIQuery([](float* x, float* y) {
    *x = 55.0f;
    *y = 55.0f;
    return false;
  });
  EXPECT_EQ(GetDPIX(), 0.0f) << "a query that fails answers 0";
  Wexo_SetDisplayDPIQuery(nullptr);
  EXPECT_EQ(GetDPIY(), 0.0f);
}

}  // namespace
