// What a version label asks of the project that owns its hierarchy: the
// project's "Version" text and whether it is the CE edition. The project
// lives in a higher layer, so it registers the answer here
// (SetProjectVersionQuery); without a registered answer a label takes its
// hierarchy to have no project.
#pragma once

#include <string>

namespace Orvex {

class CProject;

struct SProjectVersion {
    std::string version;
    bool ceEdition = false;
};

// Fills the record for the project; false when it cannot answer.
using ProjectVersionQuery = bool (*)(const CProject& project, SProjectVersion& out);

// Replaces the query (null removes it); answers the previous one.
ProjectVersionQuery SetProjectVersionQuery(ProjectVersionQuery query);
ProjectVersionQuery GetProjectVersionQuery();

} // namespace Orvex
