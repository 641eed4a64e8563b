-- String concatenation in a loop.
local function run(n)
    local total = 0
    for r = 1, 10 do
        local s = ""
        for i = 0, n - 1 do s = s .. "ab" .. (i % 10) end
        total = (total + #s + s:byte(n + 1) + s:byte(3 * n)) % 1000003
    end
    return total
end
print(run(20000))
