// Seeds of the property-list reader: the bundle's template as the build fills it, a minimal dictionary, and
// documents with elements the reader skips.
#include <fstream>
#include <iterator>
#include <string>

#include "seeds.h"

// The template is read whole in binary mode; if it cannot be opened, the text is empty, the fills
// find nothing, and an empty seed is still added.
void PlistSeeds(SeedSink& out) {
  std::ifstream in(MX_INFO_PLIST_TEMPLATE, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const struct {
    const char* placeholder;
    const char* value;
  } fills[] = {{"@MX_BUNDLE_IDENTIFIER@", "org.meteorax.Meteorax"},
               {"@MX_BUNDLE_NAME@", "Meteorax"},
               {"@MX_BUNDLE_VERSION@", "0.1.0"}};
  // Each placeholder is replaced at every occurrence because the search restarts from the
  // beginning after each replacement. This only ends because no fill value contains its own
  // placeholder.
  for (const auto& f : fills)
    for (size_t at = text.find(f.placeholder); at != std::string::npos; at = text.find(f.placeholder))
      text.replace(at, std::string(f.placeholder).size(), f.value);
  out.Add(text);
  out.Add("<dict><key>CFBundleName</key><string>M</string></dict>");
  // One document that mixes a comment, nested arrays and dictionaries, real, data and unknown
  // elements, and named, hex, decimal and unknown entities next to a CDATA section inside one
  // string.
  out.Add(
      "<?xml version=\"1.0\"?>\n<!-- note -->\n<plist version=\"1.0\"><dict>"
      "<key>QJMacSteamId</key><integer>480</integer><key>QJMacUseRetina</key><true/>"
      "<key>A</key><array><string>x</string><dict><key>B</key><false/></dict></array>"
      "<key>R</key><real>1.5</real><key>D</key><data>AAEC</data><key>U</key><unknown a=\"1\"/>"
      "<key>E</key><string>&lt;&amp;&#x41;&#65;&bogus;<![CDATA[<raw>]]></string></dict></plist>");
}
