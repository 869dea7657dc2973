#include "screen/table_input.h"

namespace obrobka {

namespace {

// The hooks' state: the ones set now.
struct TableInputState {
    const TableInput* current = nullptr;
};
TableInputState state;

}  // namespace

TableInputScope::TableInputScope(const TableInput& input) : previous_(state.current) { state.current = &input; }

TableInputScope::~TableInputScope() { state.current = previous_; }

const TableInput* table_input() { return state.current; }

}  // namespace obrobka
