-- Small tables and floating point: a ray tracer (spheres on a plane, one
-- light, shadows and one reflection) renders a small image; prints the sum of
-- the pixel intensities. Vectors are tables made fresh by every operation.
local sqrt, floor = math.sqrt, math.floor
local function vec(x, y, z) return {x = x, y = y, z = z} end
local function add(a, b) return vec(a.x + b.x, a.y + b.y, a.z + b.z) end
local function sub(a, b) return vec(a.x - b.x, a.y - b.y, a.z - b.z) end
local function scale(a, k) return vec(a.x * k, a.y * k, a.z * k) end
local function dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end
local function norm(a) return scale(a, 1.0 / sqrt(dot(a, a))) end

local function sphere(center, radius, shade, mirror)
    return {center = center, radius = radius, shade = shade, mirror = mirror}
end
local function hitSphere(s, origin, dir)
    local oc = sub(origin, s.center)
    local b = dot(oc, dir)
    local c = dot(oc, oc) - s.radius * s.radius
    local disc = b * b - c
    if disc < 0.0 then return -1.0 end
    local root = sqrt(disc)
    local t = -b - root
    if t > 0.0001 then return t end
    t = -b + root
    if t > 0.0001 then return t end
    return -1.0
end
local function nearest(scene, origin, dir, hit)
    local best = -1
    hit.t = 1.0e30
    for i = 1, #scene do
        local t = hitSphere(scene[i], origin, dir)
        if t > 0.0 and t < hit.t then
            hit.t = t
            best = i
        end
    end
    return best
end
local function trace1(scene, light, origin, dir, depth, hit)
    local i = nearest(scene, origin, dir, hit)
    if i < 0 then return 0.1 + 0.2 * dir.y * dir.y end
    local s = scene[i]
    local point = add(origin, scale(dir, hit.t))
    local normal = norm(sub(point, s.center))
    local toLight = norm(sub(light, point))
    local diffuse = dot(normal, toLight)
    if diffuse < 0.0 then
        diffuse = 0.0
    elseif nearest(scene, point, toLight, hit) >= 0 then
        diffuse = diffuse * 0.2
    end
    local color = s.shade * (0.1 + 0.9 * diffuse)
    if s.mirror > 0.0 and depth < 2 then
        local reflected = sub(dir, scale(normal, 2.0 * dot(dir, normal)))
        color = color * (1.0 - s.mirror) + s.mirror * trace1(scene, light, point, reflected, depth + 1, hit)
    end
    return color
end
local function render(size)
    local scene = {
        sphere(vec(0.0, -1000.0, 0.0), 999.0, 0.6, 0.0),
        sphere(vec(-1.2, 0.0, 4.0), 1.0, 0.9, 0.3),
        sphere(vec(1.3, 0.2, 5.0), 1.2, 0.7, 0.6),
        sphere(vec(0.0, -0.6, 2.8), 0.4, 1.0, 0.0),
        sphere(vec(-0.3, 1.4, 6.5), 0.7, 0.5, 0.2),
    }
    local light = vec(-5.0, 6.0, -2.0)
    local eye = vec(0.0, 0.3, -1.0)
    local hit = {}
    local total = 0
    for y = 0, size - 1 do
        for x = 0, size - 1 do
            local dir = norm(vec((x - size / 2) / size, (size / 2 - y) / size, 1.0))
            local c = trace1(scene, light, eye, dir, 0, hit)
            if c > 1.0 then c = 1.0 end
            total = total + floor(c * 255.0)
        end
    end
    return total
end
print(render(320))
