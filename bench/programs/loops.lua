-- Integer arithmetic in nested loops.
local function run()
    local total = 0
    for i = 0, 2999 do
        for j = 0, 4999 do
            total = (total + i * j + (i ~ j)) % 1000003
        end
    end
    return total
end
print(run())
