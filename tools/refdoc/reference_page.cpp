#include "tools/refdoc/reference_page.h"

#include "script/vm/conversions.h"
#include "script/vm/string_record.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace zelph::refdoc {
namespace {

bool IsMemberKind(const Member& m)
{
    return m.kind == "method" || m.kind == "property" || m.kind == "constant" || m.kind == "event";
}

// Where each registered global is, and which registration made it.
struct Index {
    std::map<std::string, std::size_t> registrationOf;  // global -> registration
    std::map<std::string, Value> values;
    std::vector<std::string> order;                     // globals in registration order
};

Index IndexOf(const LiveClasses& live)
{
    Index ix;
    for (std::size_t r = 0; r < live.Registrations().size(); ++r)
        for (const LiveGlobal& g : live.Registrations()[r].globals) {
            ix.registrationOf.emplace(g.name, r);
            ix.values.emplace(g.name, g.value);
            ix.order.push_back(g.name);
        }
    return ix;
}

// A section is a class when its name is a registered global; any other
// section is a group of globals.
bool IsClass(const Section& s, const Index& ix)
{
    return ix.registrationOf.count(s.name) > 0;
}

std::set<std::string> TableNames(const LiveClasses& live, std::size_t r)
{
    const auto& names = live.Registrations()[r].memberNames;
    return {names.begin(), names.end()};
}

} // namespace

std::vector<std::string> CheckDescriptions(const Descriptions& d, const LiveClasses& live)
{
    const Index ix = IndexOf(live);
    std::vector<std::string> errors;
    std::set<std::string> describedGlobals;
    // Per registration: the table names that some class describes.
    std::map<std::size_t, std::set<std::string>> described;

    for (const Section& s : d.sections) {
        const std::string at = "line " + std::to_string(s.line) + ": ";
        if (IsClass(s, ix)) {
            describedGlobals.insert(s.name);
            const std::size_t r = ix.registrationOf.at(s.name);
            const std::set<std::string> table = TableNames(live, r);
            bool tableBacked = false;
            for (const Member& m : s.members)
                if (IsMemberKind(m) && !m.byHand && table.count(m.name))
                    tableBacked = true;
            for (const Member& m : s.members) {
                if (m.kind == "function" || m.kind == "value")
                    errors.push_back("line " + std::to_string(m.line) + ": " + s.name + " is a class: " +
                                     m.name + " cannot be a " + m.kind + " here");
                if (!IsMemberKind(m) || m.byHand)
                    continue;
                if (table.count(m.name))
                    described[r].insert(m.name);
                else if (tableBacked)
                    errors.push_back("line " + std::to_string(m.line) + ": " + s.name + "." + m.name +
                                     " is described but the class's member tables do not list it (mark it "
                                     "\"" + m.kind + "*\" if the class answers to it by hand)");
            }
        } else {
            bool any = false;
            for (const Member& m : s.members) {
                if (m.kind != "function" && m.kind != "value" && m.kind != "constant") {
                    errors.push_back("line " + std::to_string(m.line) + ": " + s.name +
                                     " is not a registered global: a group holds only function, value "
                                     "and constant lines");
                    continue;
                }
                if (!ix.registrationOf.count(m.name))
                    errors.push_back("line " + std::to_string(m.line) + ": " + m.name +
                                     " is described but no registration defines it");
                describedGlobals.insert(m.name);
                any = true;
            }
            if (!any)
                errors.push_back(at + "section " + s.name + " is neither a registered global nor a group");
        }
    }
    for (const std::string& g : ix.order)
        if (!describedGlobals.count(g))
            errors.push_back("the global " + g + " is registered but not described");
    for (std::size_t r = 0; r < live.Registrations().size(); ++r) {
        std::set<std::string> seen;
        for (const std::string& name : live.Registrations()[r].memberNames) {
            if (described[r].count(name) || !seen.insert(name).second)
                continue;
            std::string owner;
            for (const LiveGlobal& g : live.Registrations()[r].globals)
                owner += (owner.empty() ? "" : " or ") + g.name;
            errors.push_back("the member " + name + " (of " + owner + ") is in a member table but not described");
        }
    }
    return errors;
}

namespace {

std::string Cell(std::string text)
{
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else
            out += c;
    }
    return out;
}

std::string ValueText(const LiveClasses& live, const Value& v)
{
    if (v.tag == kInteger || v.tag == kFloat || v.tag == kString || v.tag == kNaN || v.tag == kBoolean)
        return StringToAnsi(ToString(live.ContextOf(), v).s);
    return "";
}

// A heading's or link's text: names such as _Preferences_ are not emphasis.
std::string Plain(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == '_' || c == '*')
            out += '\\';
        out += c;
    }
    return out;
}

std::string Anchor(const std::string& name)
{
    std::string a;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
            a += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c == ' ')
            a += '-';
    }
    return a;
}

void RenderMembers(std::string& out, const std::vector<const Member*>& members, const Index& ix,
                   const LiveClasses& live, bool group)
{
    if (members.empty())
        return;
    out += "| member | kind | result | description |\n|---|---|---|---|\n";
    for (const Member* m : members) {
        std::string text = m->text;
        if (group && m->kind == "constant" && ix.values.count(m->name)) {
            const std::string value = ValueText(live, ix.values.at(m->name));
            if (!value.empty())
                text += " Value: " + value + ".";
        }
        out += "| `" + Cell(m->signature) + "` | " + m->kind + " | " + Cell(m->result) + " | " + Cell(text) + " |\n";
    }
    out += "\n";
}

void RenderIntro(std::string& out, const std::vector<std::string>& lines)
{
    std::size_t first = 0, last = lines.size();
    while (first < last && lines[first].empty())
        ++first;
    while (last > first && lines[last - 1].empty())
        --last;
    for (std::size_t i = first; i < last; ++i)
        out += lines[i] + "\n";
    if (first < last)
        out += "\n";
}

} // namespace

std::string RenderPage(const Descriptions& d, const LiveClasses& live, const std::string& source,
                       const std::string& regenerate)
{
    const Index ix = IndexOf(live);
    // Sections in the order of their first registered global.
    std::vector<std::pair<std::size_t, const Section*>> order;
    for (const Section& s : d.sections) {
        std::size_t first = ix.order.size();
        auto position = [&](const std::string& name) {
            for (std::size_t i = 0; i < ix.order.size(); ++i)
                if (ix.order[i] == name)
                    return i;
            return ix.order.size();
        };
        if (IsClass(s, ix))
            first = position(s.name);
        else
            for (const Member& m : s.members)
                first = std::min(first, position(m.name));
        order.emplace_back(first, &s);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::string out = "<!-- Generated by tools/refdoc from " + source +
                      " and the classes' own registrations: do not edit by hand. Regenerate with\n     " +
                      regenerate + " -->\n\n# " + d.title + "\n\n";
    RenderIntro(out, d.intro);
    for (const auto& [first, s] : order)
        out += "- [" + Plain(s->name) + "](#" + Anchor(s->name) + ")\n";
    out += "\n";
    for (const auto& [first, s] : order) {
        out += "## " + Plain(s->name) + "\n\n";
        RenderIntro(out, s->intro);
        std::vector<const Member*> members;
        if (IsClass(*s, ix)) {
            // Constructors and calls first, then the table's members in its
            // order, then those the class answers to by hand.
            for (const Member& m : s->members)
                if (m.kind == "new" || m.kind == "call")
                    members.push_back(&m);
            std::set<std::string> placed;
            for (const std::string& name : live.Registrations()[ix.registrationOf.at(s->name)].memberNames)
                for (const Member& m : s->members)
                    if (IsMemberKind(m) && !m.byHand && m.name == name && placed.insert(name).second)
                        members.push_back(&m);
            for (const Member& m : s->members)
                if (IsMemberKind(m) && (m.byHand || !placed.count(m.name)))
                    members.push_back(&m);
            RenderMembers(out, members, ix, live, false);
        } else {
            for (const std::string& name : ix.order)
                for (const Member& m : s->members)
                    if (m.name == name)
                        members.push_back(&m);
            RenderMembers(out, members, ix, live, true);
        }
    }
    while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n')
        out.pop_back();
    return out;
}

} // namespace zelph::refdoc
