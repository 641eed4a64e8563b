-- Objects made by a constructor and by literals; property reads and writes.
local function Point(x, y)
    return {x = x, y = y}
end
local function run(n)
    local sum = 0
    for i = 0, n - 1 do
        local p = Point(i % 100, i % 37)
        local q = {x = p.y, y = p.x}
        sum = (sum + p.x * q.x + p.y * q.y) % 1000003
    end
    return sum
end
print(run(1000000))
