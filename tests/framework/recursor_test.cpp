/*
 * Exercises the depth-first walk of TRecursor and TRecursorWithTools over a small owner tree that
 * the fixture builds. TTracer logs every Action together with the current level. The expected
 * vectors therefore show each entity twice: once on the way down and once on the way up, with its
 * children in between. The tests cover NotInside, a missing input, exceptions thrown below the
 * input (reported through the recording UI while the walk goes on), pruning by a question tool, a
 * cycle, and children added during the walk.
 */
#include "framework/recursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "recording_ui.h"

namespace lestra::framework {
namespace {

// Records "name@level" for every action; throws for the element named `failOn`.
class TTracer : public TRecursor {
  LESTRA_CLASS(TTracer, TRecursor)
  bool Before(TElement*) override { return true; }
  bool After(TElement*) override { return true; }
  // The throw comes before the push, so a failing call leaves no entry in the trace.
  void Action(TElement* e) override {
    if (e->Name() == failOn) throw std::runtime_error("broken");
    trace.push_back(e->Name() + "@" + std::to_string(level));
  }
  void Start() override { trace.push_back("start"); }
  std::vector<std::string> trace;
  std::string failOn;
};
LESTRA_PROPERTIES(TTracer) {}

// Remembers the names of its inputs; its output is its input unless the name
// is in `refuse`.
class TNoteTool : public TTool {
  LESTRA_CLASS(TNoteTool, TTool)
  void DoIt() override {
    names.push_back(Input()->Name());
    SetOutput(Input()->Name() == refuse ? nullptr : Input());
  }
  std::vector<std::string> names;
  std::string refuse;
};
LESTRA_PROPERTIES(TNoteTool) {}

// Attaches the new entity under parent through SetNextElement. Only the fixture's root is held by
// a unique_ptr; every other node is reached through its parent.
TOwnerEntity* Node(std::string_view name, TEntity* parent = nullptr) {
  auto* e = new TOwnerEntity();
  e->SetName(name);
  if (parent != nullptr) parent->SetNextElement(e);
  return e;
}

// in: A (A1), B
class RecursorTest : public ::testing::Test {
 protected:
  // ui is declared before root, so the UI port is installed before the tree is built and is
  // removed only after the root has been destroyed.
  RecursorTest() : root(Node("in")) {
    TOwnerEntity* a = Node("A", root.get());
    Node("A1", a);
    Node("B", root.get());
  }
  testing::RecordingUi ui;
  std::unique_ptr<TOwnerEntity> root;
};

// Depth raises the level by one: input at 1, A and B at 2, A1 at 3. Start runs once, before the
// first action.
TEST_F(RecursorTest, DepthFirstWithPreAndPostActionsAndLevels) {
  TTracer tracer;
  tracer.SetInput(root.get());
  tracer.DoIt();
  EXPECT_EQ(tracer.trace,
            (std::vector<std::string>{"start", "in@1", "A@2", "A1@3", "A1@3", "A@2", "B@2", "B@2",
                                      "in@1"}));
  EXPECT_EQ(tracer.level, 1) << "back at the input's level";
  EXPECT_TRUE(ui.calls().empty());
}

// With NotInside set, the input gets its two actions but none of its children are walked.
TEST_F(RecursorTest, NotInsideVisitsOnlyTheInput) {
  TTracer tracer;
  tracer.SetPropertyText("NotInside", "True");
  tracer.SetInput(root.get());
  tracer.DoIt();
  EXPECT_EQ(tracer.trace, (std::vector<std::string>{"start", "in@1", "in@1"}));
}

// With no input nothing runs, not even Start. The Level property still reads 1 afterwards, even
// though the field was set to 7 beforehand.
TEST_F(RecursorTest, EmptyInputDoesNotStart) {
  TTracer tracer;
  tracer.level = 7;
  tracer.DoIt();
  EXPECT_TRUE(tracer.trace.empty());
  EXPECT_EQ(tracer.GetPropertyText("Level"), "1");
}

// A throws on its first action, so A1 and A's second action never happen. The error names both the
// element and the recursor, and the walk continues with B at level 2.
TEST_F(RecursorTest, AFailingChildIsReportedAndTheWalkGoesOn) {
  TTracer tracer;
  tracer.SetName("R");
  tracer.failOn.push_back('A');  // not = "A": a GCC 12 -Wrestrict false alarm in release builds
  tracer.SetInput(root.get());
  tracer.DoIt();
  EXPECT_EQ(tracer.trace, (std::vector<std::string>{"start", "in@1", "B@2", "B@2", "in@1"}));
  EXPECT_EQ(ui.errors(),
            std::vector<std::string>{"chyba při načítaní elementu \"A\" recursorem \"R\""});
  EXPECT_EQ(tracer.level, 1);

  // A grandchild's failure is reported once, at its own level.
  ui.clearCalls();
  tracer.trace.clear();
  tracer.failOn = "A1";
  tracer.DoIt();
  EXPECT_EQ(tracer.trace,
            (std::vector<std::string>{"start", "in@1", "A@2", "A@2", "B@2", "B@2", "in@1"}));
  EXPECT_EQ(ui.errors(),
            std::vector<std::string>{"chyba při načítaní elementu \"A1\" recursorem \"R\""});
}

// Only failures below the input are caught; the input's own exception escapes DoIt.
TEST_F(RecursorTest, AFailureOnTheInputItselfReachesTheCaller) {
  TTracer tracer;
  tracer.failOn = "in";
  tracer.SetInput(root.get());
  EXPECT_THROW(tracer.DoIt(), std::runtime_error);
}

// The before tool sees A because the question is asked only once an entity has been reached.
// Refusing A (null output) skips A1 for all three tools. The after tool runs on the way up, so the
// input comes last. The AfterTool property takes the tool's identity number as text.
TEST_F(RecursorTest, QuestionToolPrunesButBeforeAndAfterStillRun) {
  TRecursorWithTools walker;
  TNoteTool before, after, question;
  question.refuse = "A";
  walker.SetBeforeTool(&before);
  walker.SetPropertyText("AfterTool", std::to_string(ElementIdentity(&after)));
  walker.SetQGoInsideTool(&question);
  walker.SetInput(root.get());
  walker.DoIt();
  EXPECT_EQ(before.names, (std::vector<std::string>{"in", "A", "B"}));
  EXPECT_EQ(after.names, (std::vector<std::string>{"A", "B", "in"}));
  EXPECT_EQ(question.names, (std::vector<std::string>{"in", "A", "B"}));
  EXPECT_EQ(before.OwnersCount(), 0) << "the tools are not owned";
}

// With no question tool every entity is entered, so the before tool sees pre-order in, A, A1, B.
TEST_F(RecursorTest, WithoutQuestionToolEverythingIsEntered) {
  TRecursorWithTools walker;
  TNoteTool before;
  walker.SetBeforeTool(&before);
  walker.SetInput(root.get());
  walker.DoIt();
  EXPECT_EQ(before.names, (std::vector<std::string>{"in", "A", "A1", "B"}));
}

// The input reappears at level 4 and gets its two actions there, but its children are not walked a
// second time, so the walk ends.
TEST_F(RecursorTest, ACycleIsNotEnteredAgain) {
  // in: A (A1 (in)), B — the input is also a grandchild of itself.
  static_cast<TEntity*>(root->FindElementByName("A"))->GetElement(0)->As<TEntity>()->SetNextElement(
      root.get());
  TTracer tracer;
  tracer.SetInput(root.get());
  tracer.DoIt();
  EXPECT_EQ(tracer.trace,
            (std::vector<std::string>{"start", "in@1", "A@2", "A1@3", "in@4", "in@4", "A1@3", "A@2",
                                      "B@2", "B@2", "in@1"}));
  auto* a1 = static_cast<TEntity*>(root->FindElementByName("A"))->GetElement(0)->As<TEntity>();
  a1->SetElementToRemove(root.get());  // let the tree be freed as a tree
}

// TAdder appends "late" to the root while A, a child of the root, is being acted on. The root ends
// with three children (checked below), yet the trace is unchanged.
TEST_F(RecursorTest, ChildrenAddedDuringTheWalkAreNotVisited) {
  // The child count is taken once per entity.
  class TAdder : public TTracer {
   public:
    void Action(TElement* e) override {
      TTracer::Action(e);
      if (e->Name() == "A" && !added) {
        added = true;
        Node("late", static_cast<TEntity*>(root));
      }
    }
    // Points into the fixture's tree; the adder does not own it.
    TEntity* root = nullptr;
    bool added = false;
  } adder;
  adder.root = root.get();
  adder.SetInput(root.get());
  adder.DoIt();
  EXPECT_EQ(adder.trace,
            (std::vector<std::string>{"start", "in@1", "A@2", "A1@3", "A1@3", "A@2", "B@2", "B@2",
                                      "in@1"}));
  EXPECT_EQ(root->Count(), 3);
}

}  // namespace
}  // namespace lestra::framework
