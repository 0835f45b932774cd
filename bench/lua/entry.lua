-- Entry: 1,000 calls of a function that stores 5 in a local and returns it, N times. Prints the CPU
-- nanoseconds per repetition (per 1,000 calls).
local N = tonumber(arg[1]) or 1000
local function f() local a = 5 return a end
local function thousand()
  for _ = 1, 1000 do f() end
end
local t0 = os.clock()
for _ = 1, N do thousand() end
local t1 = os.clock()
print(string.format("%.3f", (t1 - t0) * 1e9 / N))
