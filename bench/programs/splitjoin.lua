-- split (a plain find loop) into a table and join it again (table.concat).
local function split(s, sep)
    local parts, start = {}, 1
    while true do
        local i = string.find(s, sep, start, true)
        if not i then parts[#parts + 1] = string.sub(s, start); return parts end
        parts[#parts + 1] = string.sub(s, start, i - 1)
        start = i + #sep
    end
end
local function run(rounds)
    local line = ""
    for i = 0, 199 do line = line .. (i > 0 and "," or "") .. "f" .. (i * 7 % 100) end
    local sum = 0
    for r = 0, rounds - 1 do
        local parts = split(line, ",")
        local joined = table.concat(parts, ";")
        sum = (sum + #parts + #joined + #parts[r % 200 + 1]) % 1000003
    end
    return sum
end
print(run(5000))
