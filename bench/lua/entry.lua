-- Entry cost: a call of a function that stores 5 in a local and returns it, N times.
-- Prints the CPU nanoseconds per repetition.
local N = tonumber(arg[1]) or 1000000
local function f() local a = 5 return a end
local t0 = os.clock()
for _ = 1, N do f() end
local t1 = os.clock()
print(string.format("%.3f", (t1 - t0) * 1e9 / N))
