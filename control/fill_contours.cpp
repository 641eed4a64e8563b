#include "control/fill_contours.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace swf {

namespace {

std::uint64_t PointKey(std::int32_t x, std::int32_t y)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(y);
}

Edge Reversed(const Edge& e)
{
    Edge r = e;
    r.x0 = e.x1;
    r.y0 = e.y1;
    r.x1 = e.x0;
    r.y1 = e.y0;
    return r;
}

Edge StraightEdge(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    Edge e;
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    // The midpoint without overflow, as the reader stores straight edges.
    e.cx = static_cast<std::int32_t>((static_cast<std::int64_t>(x0) + x1) / 2);
    e.cy = static_cast<std::int32_t>((static_cast<std::int64_t>(y0) + y1) / 2);
    return e;
}

// Chains directed edges into closed contours. Edges starting at one point form a
// list (head by point, next by edge); a used edge is skipped when met at a head,
// so each edge is looked at a bounded number of times.
std::vector<Contour> ChainContours(const std::vector<Edge>& edges)
{
    constexpr std::uint32_t kNone = UINT32_MAX;
    const auto count = static_cast<std::uint32_t>(edges.size());
    std::unordered_map<std::uint64_t, std::uint32_t> head;
    head.reserve(edges.size());
    std::vector<std::uint32_t> next(edges.size(), kNone);
    for (std::uint32_t i = count; i-- > 0;) {
        auto [it, added] = head.try_emplace(PointKey(edges[i].x0, edges[i].y0), i);
        if (!added) {
            next[i] = it->second;
            it->second = i;
        }
    }
    std::vector<bool> used(edges.size(), false);
    auto take = [&](std::int32_t x, std::int32_t y) -> std::uint32_t {
        auto it = head.find(PointKey(x, y));
        if (it == head.end())
            return kNone;
        std::uint32_t i = it->second;
        while (i != kNone && used[i])
            i = next[i];
        if (i == kNone) {
            head.erase(it);
            return kNone;
        }
        it->second = next[i];
        return i;
    };

    std::vector<Contour> contours;
    for (std::uint32_t first = 0; first < count; ++first) {
        if (used[first])
            continue;
        used[first] = true;
        Contour contour{edges[first]};
        const std::int32_t sx = edges[first].x0, sy = edges[first].y0;
        for (;;) {
            const Edge& last = contour.back();
            if (last.x1 == sx && last.y1 == sy)
                break;
            std::uint32_t i = take(last.x1, last.y1);
            if (i == kNone) {
                contour.push_back(StraightEdge(last.x1, last.y1, sx, sy));
                break;
            }
            used[i] = true;
            contour.push_back(edges[i]);
        }
        contours.push_back(std::move(contour));
    }
    return contours;
}

} // namespace

std::vector<Outline> BuildOutlines(const Shape& shape)
{
    const std::size_t fillCount = shape.fills.size(), lineCount = shape.lines.size();

    // Directed edges per fill: the fill on the right (fill1) as drawn, on the
    // left (fill0) reversed. An edge with one fill on both sides bounds nothing.
    std::vector<std::vector<Edge>> fillEdges(fillCount + 1);
    std::vector<std::vector<Contour>> strokes(lineCount + 1);
    for (const Path& path : shape.paths) {
        const bool fill0 = path.fill0 != 0 && path.fill0 <= fillCount;
        const bool fill1 = path.fill1 != 0 && path.fill1 <= fillCount && path.fill1 != path.fill0;
        const bool line = path.line != 0 && path.line <= lineCount;
        for (const Edge& e : path.edges) {
            if (fill1)
                fillEdges[path.fill1].push_back(e);
            if (fill0 && path.fill0 != path.fill1)
                fillEdges[path.fill0].push_back(Reversed(e));
            if (line) {
                std::vector<Contour>& runs = strokes[path.line];
                if (runs.empty() || runs.back().back().x1 != e.x0 || runs.back().back().y1 != e.y0)
                    runs.emplace_back();
                runs.back().push_back(e);
            }
        }
    }

    // Style tables: each begins at its first fill and line numbers; hand-made
    // shapes may give numbers out of order, which clamp to empty tables.
    std::vector<Shape::StyleTable> tables{{1, 1}};
    tables.insert(tables.end(), shape.laterTables.begin(), shape.laterTables.end());
    std::vector<Outline> out;
    std::size_t fillFrom = 1, lineFrom = 1;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const bool lastTable = t + 1 == tables.size();
        std::size_t fillTo = lastTable ? fillCount + 1 : std::clamp<std::size_t>(tables[t + 1].firstFill, fillFrom, fillCount + 1);
        std::size_t lineTo = lastTable ? lineCount + 1 : std::clamp<std::size_t>(tables[t + 1].firstLine, lineFrom, lineCount + 1);
        for (std::size_t f = fillFrom; f < fillTo; ++f) {
            if (!fillEdges[f].empty())
                out.push_back({false, static_cast<std::uint32_t>(f), ChainContours(fillEdges[f])});
            std::vector<Edge>().swap(fillEdges[f]);
        }
        for (std::size_t l = lineFrom; l < lineTo; ++l) {
            if (!strokes[l].empty())
                out.push_back({true, static_cast<std::uint32_t>(l), std::move(strokes[l])});
        }
        fillFrom = fillTo;
        lineFrom = lineTo;
    }
    return out;
}

} // namespace swf
