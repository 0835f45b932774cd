-- Concat: "x" appended to a string 10,000 times, N times. Prints CPU nanoseconds per repetition.
local N = tonumber(arg[1]) or 1000
local function run()
  local t = "" for i = 1, 10000 do t = t .. "x" end
  return t
end
local t0 = os.clock()
for _ = 1, N do run() end
local t1 = os.clock()
print(string.format("%.3f", (t1 - t0) * 1e9 / N))
