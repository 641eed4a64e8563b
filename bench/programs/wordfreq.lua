-- Strings and tables as maps: the words of a generated text counted in a table
-- keyed by word; prints the distinct words and a checksum over the map.
-- The text comes in lines of 50 words, as in the .js form.
local function lines(count)
    local syllables = {"ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "de", "fo"}
    local words, text = {}, {}
    local seed = 12345
    for i = 1, count do
        seed = (seed * 16807) % 2147483647
        local length = 1 + seed % 3
        local w = ""
        local x = (seed >> 4) % 1000
        -- Small numbers are frequent: a skewed choice of syllables.
        if seed % 4 ~= 0 then x = x % 40 end
        for k = 1, length do
            w = w .. syllables[x % 10 + 1]
            x = (x - x % 10) // 10
        end
        words[(i - 1) % 50 + 1] = w
        if i % 50 == 0 then text[#text + 1] = table.concat(words, " ") end
    end
    return text
end
local function count(s, counts)
    local n = #s
    local start = 1
    for i = 1, n + 1 do
        if i == n + 1 or string.byte(s, i) == 32 then
            if i > start then
                local w = string.sub(s, start, i - 1)
                local c = counts[w]
                if c == nil then counts[w] = 1 else counts[w] = c + 1 end
            end
            start = i + 1
        end
    end
end
local function run(words)
    local text = lines(words)
    local counts = {}
    for l = 1, #text do count(text[l], counts) end
    local distinct, sum = 0, 0
    for w, c in pairs(counts) do
        distinct = distinct + 1
        sum = (sum + c * (#w * 31 + string.byte(w, 1) + string.byte(w, #w))) % 1000003
    end
    return distinct .. " " .. sum
end
print(run(600000))
