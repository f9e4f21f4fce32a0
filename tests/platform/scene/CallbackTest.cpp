// Callback lists: order, duplicates, removal of the last equal entry, and
// changes made while the list runs.

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/Callback.h"
#include "platform/scene/Runtime.h"

namespace Platform {
namespace {

// Writes its mark as it is from A and in upper case from B ('x' - 'a' + 'A' is 'X'), so one string
// shows who ran, through which method and in what order. The mark has to be a lower-case letter.
struct Recorder {
    std::string* out;
    char mark;
    void A() { *out += mark; }
    void B() { *out += static_cast<char>(mark - 'a' + 'A'); }
};

TEST(CallbackTest, AddAppendsDuplicatesAndRemoveTakesTheLastEqualEntry) {
    std::string out;
    Recorder x{&out, 'x'}, y{&out, 'y'};
    CallbackList list;
    EXPECT_TRUE(list.IsEmpty());
    list.Invoke();  // an empty list is not invoked

    list.Add(Callback::Bind(x, &Recorder::A));
    list.Add(Callback::Bind(y, &Recorder::A));
    list.Add(Callback::Bind(x, &Recorder::A));  // duplicate
    list.Add(Callback::Bind(x, &Recorder::B));
    list.Invoke();
    EXPECT_EQ(out, "xyxX");

    out.clear();
    // A newly bound callback equals a stored one when target and method match, so no handle has to
    // be kept. Removing the first x.A instead would leave "yxX".
    list.Remove(Callback::Bind(x, &Recorder::A));  // the last "x.A" goes
    list.Invoke();
    EXPECT_EQ(out, "xyX");

    out.clear();
    // The list holds y.A, but the same target with another method is not equal.
    list.Remove(Callback::Bind(y, &Recorder::B));  // not present: nothing happens
    list.Remove(Callback::Bind(x, &Recorder::A));
    list.Remove(Callback::Bind(y, &Recorder::A));
    list.Invoke();
    EXPECT_EQ(out, "X");
    list.Remove(Callback::Bind(x, &Recorder::B));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(CallbackTest, ChangesDuringInvokeApplyFromTheNextInvoke) {
    std::string out;
    Recorder x{&out, 'x'};
    CallbackList list;
    const Callback second = Callback::Bind(x, &Recorder::B);
    const Callback first = Callback::Lambda([&] {
        out += '1';
        list.Remove(second);
        list.Add(Callback::Bind(x, &Recorder::A));
    });
    list.Add(first);
    list.Add(second);
    list.Invoke();
    EXPECT_EQ(out, "1X") << "the running invocation keeps the entries it started with";
    out.clear();
    list.Invoke();
    // After the first run the list holds the lambda and x.A. The lambda runs again here, finds
    // nothing to remove and adds a second x.A, which would first be heard in a third run.
    EXPECT_EQ(out, "1x");
}

TEST(CallbackTest, LambdasEqualOnlyTheirCopiesAndAssignReplacesAll) {
    int hits = 0;
    const Callback a = Callback::Lambda([&hits] { ++hits; });
    // Same body and same capture as a, yet not equal: a lambda has nothing to compare by, so only
    // copies of one callback match.
    const Callback b = Callback::Lambda([&hits] { ++hits; });
    const Callback aCopy = a;
    EXPECT_EQ(a, aCopy);
    EXPECT_FALSE(a == b);

    CallbackList list;
    list.Add(a);
    list.Add(b);
    list.Assign(CallbackList::Nothing());
    list.Invoke();
    EXPECT_EQ(hits, 0);
    // Nothing() is a real entry that does no work, so the list counts one and is not empty. Two
    // separate calls give equal callbacks, unlike two lambdas.
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(CallbackList::Nothing(), CallbackList::Nothing());
}

TEST(CallbackTest, ACopiedListKeepsItsEntriesWhenTheOriginalChanges) {
    std::string out;
    Recorder x{&out, 'x'};
    CallbackList list;
    list.Add(Callback::Bind(x, &Recorder::A));
    list.Add(Callback::Lambda([&out] { out += '!'; }));
    CallbackList copy = list;
    list.Clear();
    list.Add(Callback::Bind(x, &Recorder::B));
    copy.Invoke();
    list.Invoke();
    // The copy still runs x.A and the lambda, giving "x!", and the refilled original adds "X".
    EXPECT_EQ(out, "x!X");
    copy = list;  // the old entries, lambda included, are let go (ASan)
    out.clear();
    copy.Invoke();
    EXPECT_EQ(out, "X");
}

// Counts its hits in an int that outlives it.
class Counter : public Component {
public:
    explicit Counter(int& hits) : hits_(hits) {}
    void Hit() { ++hits_; }

private:
    int& hits_;
};

TEST(CallbackTest, CallbackToADestroyedComponentIsSkipped) {
    Runtime runtime;
    // The counts live outside the components, so they can still be read once one of them is
    // destroyed.
    int goneHits = 0;
    int liveHits = 0;
    auto& gone = runtime.CreateObject("Gone").AddComponent<Counter>(goneHits);
    auto& live = runtime.CreateObject("Live").AddComponent<Counter>(liveHits);
    CallbackList list;
    list.Add(Callback::Bind(gone, &Counter::Hit));
    list.Add(Callback::Bind(live, &Counter::Hit));
    list.Invoke();
    runtime.Destroy(gone.GetGameObject());
    // The destruction is carried out by the end of this frame, so the next run meets an entry
    // whose target is gone.
    runtime.Frame(0.016f);
    list.Invoke();  // would call into freed memory if it were not skipped (ASan)
    EXPECT_EQ(goneHits, 1);
    EXPECT_EQ(liveHits, 2) << "the entries after a destroyed target still run";
}

}  // namespace
}  // namespace Platform
