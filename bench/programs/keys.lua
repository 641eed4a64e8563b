-- Strings made by concatenation, used as table keys.
local function run(n)
    local t = {}
    for i = 0, n - 1 do t["k" .. (i % 5000)] = i end
    local sum = 0
    for j = 0, 4999 do sum = (sum + t["k" .. j]) % 1000003 end
    return sum
end
print(run(1000000))
