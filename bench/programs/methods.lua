-- Method calls: a function stored in an object's field, called with self.
local function counterAdd(self, k)
    self.count = (self.count + k) % 1000003
    return self.count
end
local function makeCounter()
    return {count = 0, add = counterAdd}
end
local function run(n)
    local c = makeCounter()
    local last = 0
    for i = 0, n - 1 do last = c:add(i) end
    return last
end
print(run(5000000))
