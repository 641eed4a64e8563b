-- Allocation and collection: complete binary trees made, walked and dropped,
-- beside one long-lived tree; prints the total of the node counts.
local function node(left, right)
    return {left = left, right = right}
end
local function make(depth)
    if depth == 0 then return node(nil, nil) end
    return node(make(depth - 1), make(depth - 1))
end
local function check(t)
    if t.left == nil then return 1 end
    return 1 + check(t.left) + check(t.right)
end
local function run(maxDepth)
    local total = check(make(maxDepth + 1))
    local longLived = make(maxDepth)
    for depth = 4, maxDepth, 2 do
        local iterations = 1
        for k = 1, maxDepth - depth + 4 do iterations = iterations * 2 end
        for i = 1, iterations do total = total + check(make(depth)) end
    end
    return total + check(longLived)
end
print(run(14))
