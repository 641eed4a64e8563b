// The description source of a reference page: what the registration tables do
// not say (arguments, results, what each member does), one line a member.
//
//   # a comment line
//   title: the page's title
//   free lines before the first section: the page's introduction (Markdown)
//   = NAME                  a section: a class when NAME is a registered global,
//                           else a group of global functions, values and constants
//   free lines: the section's introduction
//   KIND SIGNATURE -> RESULT: TEXT     a member ("-> RESULT" optional)
//
// KIND: method, property, constant, event, new, call (in a class); function,
// value, constant (in a group). A `*` after the kind marks a member the class
// answers to by hand rather than through its member table.
#pragma once

#include <string>
#include <vector>

namespace zelph::refdoc {

struct Member {
    std::string kind;
    bool byHand = false;
    std::string name;       // the signature's leading name
    std::string signature;
    std::string result;
    std::string text;
    int line = 0;
};

struct Section {
    std::string name;
    std::vector<std::string> intro;
    std::vector<Member> members;
    int line = 0;
};

struct Descriptions {
    std::string title;
    std::vector<std::string> intro;
    std::vector<Section> sections;
};

// Throws std::runtime_error("FILE: line N: ...") for a line it cannot read.
Descriptions ReadDescriptions(const std::string& path);

} // namespace zelph::refdoc
