#include "platform/scene/Object.h"

#include <vector>

namespace Platform {

namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 is never handed out, so a default ObjectId is always null.
struct Table {
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> freeSlots;
};

// Never destroyed: objects held by other statics (type prototypes) release
// their slots during static destruction, in no set order.
Table& GetTable() {
    static Table* table = new Table;
    return *table;
}

}  // namespace

Object::Object() {
    Table& t = GetTable();
    std::uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
}

Object::~Object() {
    Table& t = GetTable();
    Slot& s = t.slots[id_.index];
    s.object = nullptr;
    if (++s.generation == 0)
        s.generation = 1;
    t.freeSlots.push_back(id_.index);
}

Object* Object::Resolve(ObjectId id) {
    const Table& t = GetTable();
    if (id.index == 0 || id.index >= t.slots.size())
        return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace Platform
