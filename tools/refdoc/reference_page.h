// A reference page: the live registrations checked against their
// descriptions, then written out as Markdown.
#pragma once

#include "tools/refdoc/descriptions.h"
#include "tools/refdoc/live_classes.h"

#include <string>
#include <vector>

namespace zelph::refdoc {

// Everything that keeps the page from being true: globals or members the
// classes have that are not described, descriptions of what is not there.
std::vector<std::string> CheckDescriptions(const Descriptions& d, const LiveClasses& live);

// The page, in the order the classes register and their tables list their
// members. source names the description file in the page's header.
std::string RenderPage(const Descriptions& d, const LiveClasses& live, const std::string& source,
                       const std::string& regenerate);

} // namespace zelph::refdoc
