-- Fib: the recursive fib(27) = 196418, N times. Prints CPU nanoseconds per fib(27).
local N = tonumber(arg[1]) or 10
local function fib(n) if n < 2 then return n end return fib(n-1) + fib(n-2) end
local t0 = os.clock()
for _ = 1, N do assert(fib(27) == 196418) end
local t1 = os.clock()
print(string.format("%.3f", (t1 - t0) * 1e9 / N))
