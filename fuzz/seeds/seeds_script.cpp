// Seeds of the script object model's text readers.
#include "seeds.h"

void ScriptDateSeeds(SeedSink& out) {
  for (const char* text : {"2000-01-01", "2000-01-01T10:00:00:000+01:00", "2000-01-01T10:00:00+01:00",
                           "2000-01-01T10:00:00:000-01:30", "1969-12-31T23:59:59:999", "9999-12-31T23:59:59:999+23:59",
                           "0000-01-01", "2000-13-45T99:99:99:999-99:99", "2000", "garbage", ""})
    out.Add(std::string(text));
}
