-- Loop: a counter from 1,000,000 counted down, a sum adding 1.5 each round, N times. Prints CPU nanoseconds
-- per repetition (one program run).
local N = tonumber(arg[1]) or 100
local function run()
  local n, s = 1000000, 0.0
  while n ~= 0 do s = s + 1.5 n = n - 1 end
  return s
end
local t0 = os.clock()
for _ = 1, N do run() end
local t1 = os.clock()
print(string.format("%.3f", (t1 - t0) * 1e9 / N))
