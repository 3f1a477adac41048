#pragma once

// What the passes over the script collect: text blocks, groups, deferred blocks, the LOCATE cache.

namespace install {

struct ScriptState {};

}  // namespace install
