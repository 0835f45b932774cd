// Seeds of the mapping-text target: the built-in text, a few rows with every value form, lines as the
// environment variable carries them, and broken lines.
#include <string>

#include "input/gamepad_mapping.h"
#include "seeds.h"

// Adds five seeds in a fixed order: the built-in table, four real rows, one row without a line
// ending, a block of broken lines, and one cut-off row.
void GamepadMappingSeeds(SeedSink& out) {
  out.Add(std::string(g_GamepadBuiltinMappings));
  // These rows use each value form: buttons (b6), hat bits (h0.4), half axes with a sign (+a1,
  // -a0), an inverted axis with a trailing tilde (a3~), and keys left with no value (leftx:). Each
  // row ends with a comma and a newline.
  out.Add(std::string(
      "03000000022000000090000001000000,8Bitdo NES30 Pro,a:b1,b:b0,back:b10,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
      "dpup:h0.1,leftshoulder:b6,leftstick:b13,lefttrigger:b8,leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b14,"
      "righttrigger:b9,rightx:a2,righty:a3,start:b11,x:b4,y:b3,platform:Mac OS X,\n"
      "03000000a00500003232000008010000,8Bitdo Zero GamePad,a:b0,b:b1,back:b10,dpdown:+a1,dpleft:-a0,dpright:+a0,"
      "dpup:-a1,leftshoulder:b6,rightshoulder:b7,start:b11,x:b3,y:b4,platform:Mac OS X,\n"
      "03000000260900008888000088020000,Cyber Gadget GameCube Controller,a:b0,b:b1,dpdown:h0.4,dpleft:h0.8,"
      "dpright:h0.2,dpup:h0.1,lefttrigger:a4,leftx:a0,lefty:a1,rightshoulder:b6,righttrigger:a5,rightx:a2,"
      "righty:a3~,start:b7,x:b2,y:b3,platform:Mac OS X,\n"
      "03000000d8140000cecf000000000000,MC Cthulhu,platform:Mac OS X,leftx:,lefty:,rightx:,righty:,lefttrigger:b6,"
      "a:b1,b:b2,y:b3,x:b0,start:b9,back:b8,leftshoulder:b4,rightshoulder:b5,dpup:h0.1,dpleft:h0.8,dpdown:h0.4,"
      "dpright:h0.2,righttrigger:b7,\n"));
  // A single complete row that ends on its platform field, with no newline after it.
  out.Add(std::string("0300000000f00000f100000000000000,Test Pad,a:b0,b:b1,x:b2,y:b3,back:b8,guide:b10,start:b9,"
                      "leftstick:b11,rightstick:b12,leftshoulder:b4,rightshoulder:b5,dpup:h0.1,dpdown:h0.4,"
                      "dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a3,righty:a4,lefttrigger:a2,"
                      "righttrigger:a5,platform:Linux,"));
  // Broken lines: a comment, CRLF and lone CR endings, a row holding only a GUID and a name,
  // unknown values (x3, h0., a lone sign), mixed-case keys, a hat with no index, a button number
  // too large for any integer, and a field with no colon.
  out.Add(std::string("# comment\r\n\r\nabc,Pad\nabc,Pad,a:x3,lefty:-a1,righty:a10~,LeftX:a0,Platform:LINUX,\r\r\n"
                      "g,n,a:h0,b:h0.,x:+,y:-,start:b99999999999999999999,dpup:h,junk,back:b1"));
  // A row cut off inside its first value, leaving "a" with no index.
  out.Add(std::string("g,n,a:a"));
}
