// The property-list reader and the bundle that carries one.
#include "host/property_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "host/bundle.h"
#include "core/file_roots.h"
#include "support/recording_console.h"
#include "support/temp_directory.h"

namespace {

// One key's expected outcome after parsing: a non-null text must equal the found value's text
// field, while a null text means Find must return null for that key.
struct Expect {
  const char* key;
  const char* text;  // null: absent
};

// One document fed to Parse. When whole is false, Parse must return false and fill the error
// string, yet the listed keys are still checked, so pairs read before the failure can be required
// to survive.
struct Case {
  const char* name;
  const char* document;
  bool whole;  // parses to the end of the dictionary
  std::vector<Expect> keys;
};

TEST(PropertyList, ReadsStringsIntegersAndTruthValuesAndSkipsTheRest) {
  // Some outcomes here are easy to miss. A bad integer removes the key even after an earlier good
  // value, as K shows. The bare ampersand and &nbsp; come out as written. Both malformed numeric
  // references give the same three-byte sequence. Keys inside nested arrays or dictionaries never
  // reach the top level.
  const Case cases[] = {
      {"plain",
       "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<plist version=\"1.0\"><dict>\n"
       "<key>CFBundleName</key><string>Rocks &amp; Ships &#x263A;</string>\n"
       "<key>QJMacSteamId</key><integer> 480 </integer>\n"
       "<key>QJMacUseRetina</key><true/>\n<key>Off</key><false></false>\n"
       "<key>Empty</key><string/>\n<key>Cdata</key><string><![CDATA[a<b]]></string>\n"
       "</dict></plist>",
       true,
       {{"CFBundleName", "Rocks & Ships \xE2\x98\xBA"},
        {"QJMacSteamId", "480"},
        {"QJMacUseRetina", "true"},
        {"Off", "false"},
        {"Empty", ""},
        {"Cdata", "a<b"}}},
      {"unknown and nested elements leave their keys absent and the rest readable",
       "<plist><dict><key>A</key><array><string>x</string><dict><key>B</key><string>in</string></dict></"
       "array>"
       "<key>R</key><real>1.5</real><key>U</key><whatever/><key>C</key><string>after</string></dict></plist>",
       true,
       {{"A", nullptr}, {"B", nullptr}, {"R", nullptr}, {"U", nullptr}, {"C", "after"}}},
      {"a byte-order mark, and lone or unknown entities kept as written",
       "\xEF\xBB\xBF<dict><key>T</key><string>a & b &nbsp; &#xZZ; &#1114112;</string></dict>",
       true,
       {{"T", "a & b &nbsp; \xEF\xBF\xBD \xEF\xBF\xBD"}}},
      {"a later value replaces an earlier one; a bad integer removes it",
       "<dict><key>K</key><string>one</string><key>K</key><integer>12x</integer><key>J</key>"
       "<string>two</string><key>J</key><string>three</string></dict>",
       true,
       {{"K", nullptr}, {"J", "three"}}},
      {"truncated inside a value keeps the pairs before it",
       "<plist><dict><key>CFBundleName</key><string>Meteorax</string><key>CFBundleIdentifier</"
       "key><string>org.me",
       false,
       {{"CFBundleName", "Meteorax"}, {"CFBundleIdentifier", nullptr}}},
      {"truncated inside a tag", "<dict><key>A</key><string>a</string><key", false, {{"A", "a"}}},
      {"a value holding an element",
       "<dict><key>A</key><string>a<b/></string></dict>",
       false,
       {{"A", nullptr}}},
      {"a key without a value", "<dict><key>A</key></dict>", false, {{"A", nullptr}}},
      {"no dictionary", "<plist><array/></plist>", false, {{"A", nullptr}}},
      {"nothing at all", "", false, {{"A", nullptr}}},
      {"an unterminated comment",
       "<!-- <dict><key>A</key><string>a</string></dict>",
       false,
       {{"A", nullptr}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PropertyList list;
    std::string error;
    // The parser's message is streamed so that a failing case shows why Parse gave its result.
    EXPECT_EQ(list.Parse(c.document, &error), c.whole) << error;
    if (!c.whole) {
      // Every failed parse must explain itself; a false return with an empty error is a failure
      // too.
      EXPECT_FALSE(error.empty());
    }
    for (const Expect& e : c.keys) {
      SCOPED_TRACE(e.key);
      const PropertyList::Value* value = list.Find(e.key);
      if (e.text == nullptr) {
        EXPECT_EQ(value, nullptr);
      } else {
        // ASSERT ends the whole test, not just this case, so the dereference on the next line
        // never sees null.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->text, e.text);
      }
    }
  }
}

// Each accessor checks the value's kind. The integer 0 read through Bool gives false rather than
// the fallback true, so integers count as truth values, but the string "1" falls back.
TEST(PropertyList, KindsDecideWhatTheAccessorsGive) {
  PropertyList list;
  ASSERT_TRUE(
      list.Parse("<dict><key>S</key><string>1</string><key>I</key><integer>-7</integer>"
                 "<key>T</key><true/><key>Z</key><integer>0</integer></dict>"));
  EXPECT_STREQ(list.String("S"), "1");
  EXPECT_EQ(list.String("I"), nullptr) << "an integer is not a string";
  // Find hands back the value whatever its kind, so the integer field is readable even where
  // String refuses.
  EXPECT_EQ(list.Find("I")->integer, -7);
  EXPECT_TRUE(list.Bool("T"));
  EXPECT_FALSE(list.Bool("Z", true));
  EXPECT_TRUE(list.Bool("S", true)) << "a string is no truth value: the fallback";
  EXPECT_FALSE(list.Bool("missing"));
}

// Three ways Load can fail: a missing file, a directory, and a file cut off in the second pair.
// The cut file still keeps A, hence one key. Each failure prints exactly one debug line naming the
// path.
TEST(PropertyList, UnreadableFilesPrintOneLineAndLeaveEveryKeyAbsent) {
  TempDirectory dir;
  dir.WriteFile("broken.plist", "<dict><key>A</key><string>a</string><key>B</key><str");
  // A directory under a plist name exists but cannot be read as a file.
  mkdir((dir / "folder.plist").c_str(), 0755);
  const struct {
    std::string path;
    size_t keys;
  } files[] = {{dir / "missing.plist", 0}, {dir / "folder.plist", 0}, {dir / "broken.plist", 1}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.path);
    // Created inside the loop so each file's messages are counted apart.
    ConsoleRecording console;
    PropertyList list;
    EXPECT_FALSE(list.Load(f.path));
    EXPECT_EQ(list.size(), f.keys);
    ASSERT_EQ(console.debug.messages.size(), 1u);
    EXPECT_NE(console.debug.messages[0].find(f.path), std::string::npos);
  }
}

// The executable's name is dropped, then two folders: /x/Meteorax.app/Contents/MacOS/Meteorax
// loses Meteorax, MacOS and Contents. With nothing above Contents, or no folder at all, the root
// is empty.
TEST(Bundle, RootIsTwoFoldersAboveTheExecutablesFolder) {
  EXPECT_EQ(BundleRootOfExecutable("/x/Meteorax.app/Contents/MacOS/Meteorax"), "/x/Meteorax.app");
  EXPECT_EQ(BundleRootOfExecutable("/Contents/MacOS/Meteorax"), "");
  EXPECT_EQ(BundleRootOfExecutable("Meteorax"), "");
}

// The build lays the bundle out from the template in game/.
TEST(Bundle, TheBuiltBundleHasItsExecutablePropertyListAndResources) {
  // MX_BUNDLE_DIR is supplied by the build as the built bundle's path.
  const std::string root = MX_BUNDLE_DIR;
  struct stat st;
  ASSERT_EQ(stat((root + "/Contents/MacOS/Meteorax").c_str(), &st), 0);
  // It must be a regular file with the owner's execute bit set.
  EXPECT_TRUE(S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0);
  ASSERT_EQ(stat((root + "/Contents/Resources").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  // File roots are reset before loading and again at the end, so no other test sees what
  // LoadBundle left.
  ResetFileRoots();
  ConsoleRecording console;
  LoadBundle(root);
  // An empty debug record means the property list loaded without complaint; on failure All()
  // prints what was said.
  EXPECT_TRUE(console.debug.messages.empty()) << console.debug.All();
  EXPECT_STREQ(g_pBundleID, "org.meteorax.Meteorax");
  EXPECT_STREQ(g_pBundleVersion, "0.1.0");
  EXPECT_STREQ(BundleInfo().String("CFBundleName"), "Meteorax");
  EXPECT_STREQ(BundleInfo().String("CFBundleDisplayName"), "Meteorax");
  EXPECT_FALSE(BundleInfo().Has("QJMacUseRetina"));
  EXPECT_STREQ(GetBundleIdentifier(), "org.meteorax.Meteorax");
  EXPECT_EQ(BundleResourcesPath(), root + "/Contents/Resources");

  // A bundle without a property list: the keys are absent, the save area keeps its default name.
  TempDirectory empty;
  // Loading a second bundle replaces the first one's state rather than merging with it.
  LoadBundle(empty.path());
  EXPECT_EQ(g_pBundleID, nullptr);
  EXPECT_EQ(g_pBundleVersion, nullptr);
  EXPECT_EQ(BundleInfo().size(), 0u);
  // ResetBundle leaves the bundle globals cleared for later tests.
  ResetBundle();
  ResetFileRoots();
}

}  // namespace
