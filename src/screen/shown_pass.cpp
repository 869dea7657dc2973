#include "screen/shown_pass.h"

namespace obrobka {

namespace {

// The hooks' state: the ones set now.
struct ShownPassState {
    const ShownPass* current = nullptr;
};
ShownPassState state;

}  // namespace

ShownPassScope::ShownPassScope(const ShownPass& pass) : previous_(state.current) { state.current = &pass; }

ShownPassScope::~ShownPassScope() { state.current = previous_; }

const ShownPass* shown_pass() { return state.current; }

}  // namespace obrobka
