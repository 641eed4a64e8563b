-- Character scanning: a JSON-like document of generated records, split into
-- tokens (punctuation, strings, numbers, names); prints the token count and a
-- checksum over their kinds, lengths and number values (as the .js form).
local byte, sub = string.byte, string.sub
local function record(i)
    return "{\"id\": " .. i .. ", \"name\": \"item" .. (i * 7 % 1000) .. "\", \"tags\": [\"t" .. (i % 13) ..
        "\", \"u" .. (i % 7) .. "\"], \"price\": " .. (i % 100) .. "." .. (i % 10) ..
        ", \"ok\": " .. (i % 3 == 0 and "true" or "false") .. ", \"next\": null}"
end
local function scan(s, totals)
    local n = #s
    local i = 1
    while i <= n do
        local c = byte(s, i)
        if c == 32 or c == 10 then
            i = i + 1
        else
            totals[1] = totals[1] + 1
            if c == 34 then
                i = i + 1
                local start = i
                while byte(s, i) ~= 34 do i = i + 1 end
                totals[2] = (totals[2] + (i - start) * 3 + byte(s, start)) % 1000003
                i = i + 1
            elseif c >= 48 and c <= 57 then
                local value = 0
                while i <= n do
                    c = byte(s, i)
                    if c < 48 or c > 57 then break end
                    value = value * 10 + (c - 48)
                    i = i + 1
                end
                if c == 46 then
                    i = i + 1
                    while i <= n do
                        c = byte(s, i)
                        if c < 48 or c > 57 then break end
                        i = i + 1
                    end
                end
                totals[3] = (totals[3] + value) % 1000003
            elseif c >= 97 and c <= 122 then
                local word = i
                while i <= n do
                    c = byte(s, i)
                    if c < 97 or c > 122 then break end
                    i = i + 1
                end
                totals[4] = (totals[4] + #sub(s, word, i - 1) * 5 + byte(s, word)) % 1000003
            else
                totals[5] = (totals[5] + c) % 1000003
                i = i + 1
            end
        end
    end
end
local function run(records)
    local totals = {0, 0, 0, 0, 0}
    for i = 0, records - 1 do scan(record(i), totals) end
    return totals[1] .. " " .. (totals[2] + totals[3] * 3 + totals[4] * 5 + totals[5] * 7) % 1000003
end
print(run(40000))
