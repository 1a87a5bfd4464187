/*
 * Tests tools, technologies that run lists of tools, and tool models that build tools by class
 * name. Posted messages wait in a queue until processed. The fixture discards them before and
 * after each test, and Posted drains them through Capture, which records code, text and progress
 * into g_delivered. DeliverToReceiver instead hands each message to its receiver's HandleMessage,
 * so a queued message can act on an element. TSuffixTool names its output after its input plus a
 * suffix and records each input, TRefusingTool says it cannot run, and ToolModelTest registers
 * TSuffixTool so models can create it.
 */
#include "framework/tool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/class_registry.h"
#include "framework/identity.h"
#include "framework/message.h"
#include "framework/system_register.h"
#include "framework/world.h"
#include "recording_ui.h"

namespace lestra::framework {
namespace {

// Every delivered message, as code and text (text messages only).
struct Delivered {
  std::int32_t code;
  std::string text;
  std::int32_t progress = 0;
};
// Shared by all tests, so SetUp clears it before each one.
std::vector<Delivered> g_delivered;

void Capture(TNemorMessage& message) {
  // Text stays empty and progress 0 unless the message is of the matching type.
  Delivered d{message.Message(), {}};
  if (auto* text = message.As<TNemorTextMessage>()) d.text = text->Text();
  if (auto* progress = message.As<TProgressMessage>()) d.progress = progress->progress;
  g_delivered.push_back(d);
}

void DeliverToReceiver(TNemorMessage& message) {
  bool handled = false;
  if (TElement* r = message.Receiver()) r->HandleMessage(message, handled);
}

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DiscardPostedMessages();
    g_delivered.clear();
  }
  void TearDown() override {
    SetMessageDispatcher(nullptr);
    DiscardPostedMessages();
  }
  // The dispatcher is set only for this drain and cleared afterwards, so messages posted later
  // stay queued.
  std::vector<Delivered> Posted() {
    SetMessageDispatcher(&Capture);
    ProcessPostedMessages();
    SetMessageDispatcher(nullptr);
    return g_delivered;
  }
  testing::RecordingUi ui;
};

// Output := an element named after the input with a suffix; remembers inputs.
class TSuffixTool : public TTool {
  LESTRA_CLASS(TSuffixTool, TTool)
  ~TSuffixTool() override { delete made; }
  // The previous output is deleted before a new one is made, so the tool holds at most one output
  // and frees it in its destructor. Without an input the output is named by the suffix alone.
  void DoIt() override {
    TTool::DoIt();
    seen.push_back(Input() ? Input()->Name() : "<none>");
    delete made;
    made = new TNameElement();
    made->SetName((Input() ? Input()->Name() : "") + suffix);
    SetOutput(made);
  }
  std::string suffix = "+";
  std::vector<std::string> seen;
  TNameElement* made = nullptr;
};
// Publishes the suffix field as the string property "Suffix", which property models set by name.
LESTRA_PROPERTIES(TSuffixTool) {
  c.String<&TSuffixTool::suffix, &TSuffixTool::suffix>("Suffix");
}

class TRefusingTool : public TTool {
  LESTRA_CLASS(TRefusingTool, TTool)
  bool CanDoIt() override { return false; }
};
LESTRA_PROPERTIES(TRefusingTool) {}

// Returns a new element that the caller, or the element it is handed to, must free.
TNameElement* Named(std::string_view name) {
  auto* e = new TNameElement();
  e->SetName(name);
  return e;
}

// The parameter entity is created by the first SetParameter, which takes the count from 0 to 1.
// Lookup tries aliases first, then child names without regard to case. NextParameter takes an
// element's identity as text.
TEST_F(ToolTest, ParametersAreFoundByAliasThenByName) {
  TTool tool;
  EXPECT_EQ(tool.Count(), 0) << "no parameter entity before first use";
  auto* first = Named("first");
  tool.SetParameter("alias", first);
  EXPECT_EQ(tool.Count(), 1);
  EXPECT_TRUE(tool.GetParameters()->Is<TParameters>());
  EXPECT_EQ(tool.GetParameter("alias"), first);
  EXPECT_EQ(tool.GetParameter("FIRST"), first) << "by child name, ignoring case";
  EXPECT_EQ(tool.GetParameter("missing"), nullptr);

  auto* second = Named("second");
  tool.SetPropertyText("NextParameter", std::to_string(ElementIdentity(second)));
  EXPECT_EQ(tool.GetParameter("second"), second);

  // Replacing an alias frees the element it named.
  ElementRef firstRef(first);
  tool.SetParameter("alias", Named("third"));
  EXPECT_EQ(firstRef.get(), nullptr);
  EXPECT_EQ(tool.GetParameter("alias")->Name(), "third");
}

// Handing the tool another parameter entity frees its own one, while handing it the entity it
// already holds changes nothing.
TEST_F(ToolTest, SetParametersReplacesTheEntityAndKeepsTheSameOne) {
  TTool tool;
  ElementRef own(tool.GetParameters());
  auto* shared = new TParameters();
  tool.SetParameters(shared);
  EXPECT_EQ(own.get(), nullptr) << "the tool's own entity is freed";
  EXPECT_EQ(tool.GetParameters(), shared);
  tool.SetParameters(shared);  // setting the held one again must not free it
  EXPECT_EQ(tool.GetParameters(), shared);
  EXPECT_EQ(tool.Count(), 1);
}

// Input is only referenced, so deleting the element empties it, and the property then reads "0".
// DoIt on a plain tool only marks it done.
TEST_F(ToolTest, PublishedStateAndInputOutputReferences) {
  TTool tool;
  auto* input = Named("in");
  tool.SetPropertyText("Input", std::to_string(ElementIdentity(input)));
  EXPECT_EQ(tool.Input(), input);
  EXPECT_EQ(input->OwnersCount(), 0) << "input is not owned";
  tool.SetPropertyText("BreakWork", "TRUE");
  EXPECT_TRUE(tool.BreakWork());
  tool.SetPropertyText("Busy", "True");
  EXPECT_EQ(tool.GetPropertyText("Busy"), "True");
  EXPECT_EQ(tool.GetPropertyText("DynamicTool"), "False");
  delete input;
  EXPECT_EQ(tool.Input(), nullptr) << "a destroyed input reads as empty";
  EXPECT_EQ(tool.GetPropertyText("Input"), "0");
  EXPECT_FALSE(tool.Done());
  tool.DoIt();
  EXPECT_TRUE(tool.Done());
}

// Calls made before StartProgress post nothing. Inside progress the codes follow the call order:
// 10 for start, 11 carrying the value 4, 13 carrying the text, and 12 for the end posted by the
// destructor.
TEST_F(ToolTest, ProgressIsPostedOnlyWhileInProgress) {
  {
    TTool tool;
    tool.SetProgress(5);
    tool.ProgressText("ignored");
    tool.EndProgress();
    EXPECT_EQ(PostedMessageCount(), 0u);
    tool.StartProgress("work", 0, 10);
    EXPECT_TRUE(tool.InProgress());
    tool.SetProgress(4);
    tool.ProgressText("half");
  }  // destroyed in progress: ends it
  auto posted = Posted();
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[0].code, 10);
  EXPECT_EQ(posted[1].code, 11);
  EXPECT_EQ(posted[1].progress, 4);
  EXPECT_EQ(posted[2].code, 13);
  EXPECT_EQ(posted[2].text, "half");
  EXPECT_EQ(posted[3].code, 12);
}

// Reset clears Done at once and posts code 1. The refusing tool posts nothing because CanDoIt is
// false. After delivery only the refusing tool remains.
TEST_F(ToolTest, ResetPostsCodeOneAndTheTechnologyFreesTheTool) {
  TTechnology technology;
  auto* tool = new TSuffixTool();
  ElementRef ref(tool);
  technology.AddTool(tool);
  auto* refusing = new TRefusingTool();
  technology.AddTool(refusing);
  refusing->Reset();
  EXPECT_EQ(PostedMessageCount(), 0u) << "a tool that cannot run is not reset";
  tool->DoIt();
  tool->Reset();
  EXPECT_FALSE(tool->Done());
  SetMessageDispatcher(&DeliverToReceiver);
  ProcessPostedMessages();
  EXPECT_EQ(ref.get(), nullptr) << "code 1 reaches the technology through the tools list";
  EXPECT_EQ(technology.ToolCount(), 1);
}

// Code 2 runs Reset, which clears Done, and handled is left false.
TEST_F(ToolTest, HandleMessageDispatchesCodeTwoToReset) {
  TSuffixTool tool;
  tool.DoIt();
  TNemorMessage message;
  message.SetMessage(2);
  bool handled = true;
  tool.HandleMessage(message, handled);
  EXPECT_FALSE(handled);
  EXPECT_FALSE(tool.Done());
}

// All tools live in one tools-list child. An index outside 0..count-1 reads back as -1, as does
// making a tool active that is not in the list. ToolToRemove detaches without freeing, so the test
// deletes a itself, while ToolToFree frees the tool.
TEST_F(ToolTest, ActiveIndexStaysInsideTheToolsList) {
  TTechnology technology;
  EXPECT_EQ(technology.ActiveTool(), nullptr);
  auto* a = new TSuffixTool();
  auto* b = new TSuffixTool();
  technology.SetPropertyText("ToolToAdd", std::to_string(ElementIdentity(a)));
  technology.AddTool(b);
  EXPECT_EQ(technology.Count(), 1) << "one tools list child";
  struct Case { std::int32_t index, expected; };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, -1}, Case{-3, -1}}) {
    technology.SetActiveIndex(c.index);
    EXPECT_EQ(technology.GetActiveIndex(), c.expected) << c.index;
  }
  technology.SetActiveTool(b);
  EXPECT_EQ(technology.ActiveTool(), b);
  EXPECT_EQ(technology.GetPropertyText("ActiveTool"), std::to_string(ElementIdentity(b)));
  TSuffixTool stranger;
  technology.SetActiveTool(&stranger);
  EXPECT_EQ(technology.GetActiveIndex(), -1);

  technology.SetToolToRemove(a);
  EXPECT_EQ(technology.ToolCount(), 1);
  EXPECT_EQ(a->OwnersCount(), 0);
  delete a;
  ElementRef bRef(b);
  technology.SetPropertyText("ToolToFree", std::to_string(ElementIdentity(b)));
  EXPECT_EQ(bRef.get(), nullptr);
}

// Every way of adding a technology to itself (AddTool, InsertTool, ToolToAdd, ElseTool) is
// ignored, so running it cannot recurse into itself. A selection with no tools and no else tool
// gives no output.
TEST_F(ToolTest, ATechnologyIsNeverItsOwnTool) {
  TSeqTechnology sequence;
  sequence.AddTool(&sequence);
  sequence.InsertTool(0, &sequence);
  sequence.SetPropertyText("ToolToAdd", std::to_string(ElementIdentity(&sequence)));
  EXPECT_EQ(sequence.ToolCount(), 0);
  TSelectTechnology select;
  select.SetElseTool(&select);
  EXPECT_EQ(select.ElseTool(), nullptr);
  std::unique_ptr<TNameElement> input(Named("x"));
  sequence.SetInput(input.get());
  select.SetInput(input.get());
  sequence.DoIt();
  select.DoIt();
  EXPECT_EQ(select.Output(), nullptr);
}

TEST_F(ToolTest, CanDoItIsFalseWhenAnyToolRefuses) {
  TTechnology technology;
  EXPECT_TRUE(technology.CanDoIt());
  technology.AddTool(new TSuffixTool());
  EXPECT_TRUE(technology.CanDoIt());
  technology.AddTool(new TRefusingTool());
  EXPECT_FALSE(technology.CanDoIt());
}

// Each tool's output becomes the next tool's input, so "x" passes through "+" and "*". Afterwards
// the sequence's Input equals its Output, and the active index points at the last tool.
TEST_F(ToolTest, SequenceFeedsEachOutputToTheNextTool) {
  TSeqTechnology sequence;
  auto* first = new TSuffixTool();
  auto* second = new TSuffixTool();
  second->suffix = "*";
  sequence.AddTool(first);
  sequence.AddTool(second);
  std::unique_ptr<TNameElement> input(Named("x"));
  sequence.SetInput(input.get());
  sequence.DoIt();
  EXPECT_EQ(first->seen, std::vector<std::string>{"x"});
  EXPECT_EQ(second->seen, std::vector<std::string>{"x+"});
  ASSERT_NE(sequence.Output(), nullptr);
  EXPECT_EQ(sequence.Output()->Name(), "x+*");
  EXPECT_EQ(sequence.Input(), sequence.Output());
  EXPECT_EQ(sequence.GetActiveIndex(), 1);
  EXPECT_EQ(first->GetParameters(), sequence.GetParameters()) << "one shared parameter set";
  EXPECT_EQ(second->GetParameters(), sequence.GetParameters());
}

// No tools-list child exists until a tool is added, so Count is 0.
TEST_F(ToolTest, EmptySequenceOnlyMarksItselfDone) {
  TSeqTechnology sequence;
  std::unique_ptr<TNameElement> input(Named("x"));
  sequence.SetInput(input.get());
  sequence.DoIt();
  EXPECT_TRUE(sequence.Done());
  EXPECT_EQ(sequence.Output(), nullptr);
  EXPECT_EQ(sequence.Count(), 0);
}

// SelIndex picks a tool from the list. An index outside it, here -1 or 2, runs the else tool. Each
// case sets the input again before running.
TEST_F(ToolTest, SelectionRunsTheIndexedToolOrElseTool) {
  TSelectTechnology select;
  auto* a = new TSuffixTool();
  auto* b = new TSuffixTool();
  b->suffix = "b";
  auto* otherwise = new TSuffixTool();
  otherwise->suffix = "else";
  select.AddTool(a);
  select.AddTool(b);
  select.SetElseTool(nullptr);  // ignored
  EXPECT_EQ(select.ElseTool(), nullptr);
  select.SetPropertyText("ElseTool", std::to_string(ElementIdentity(otherwise)));
  EXPECT_EQ(select.ElseTool(), otherwise);
  EXPECT_GE(select.IndexOfElement(otherwise), 0) << "held as a child";
  std::unique_ptr<TNameElement> input(Named("x"));
  struct Case { std::int32_t index; const char* output; };
  for (Case c : {Case{1, "xb"}, Case{0, "x+"}, Case{-1, "xelse"}, Case{2, "xelse"}}) {
    select.SetPropertyText("SelIndex", std::to_string(c.index));
    select.SetInput(input.get());
    select.DoIt();
    ASSERT_NE(select.Output(), nullptr) << c.index;
    EXPECT_EQ(select.Output()->Name(), c.output) << c.index;
  }
}

// Returns a new model; the caller owns it unless it hands it on.
TToolModel* ToolModel(std::string_view name, std::string_view className) {
  auto* model = new TToolModel();
  model->SetName(name);
  model->elementClassName = std::string(className);
  return model;
}

// SetNewPropertyName appends a property model, and LastPropertyModel returns it so its value can
// be set.
void AddPropertyModel(TToolModel* model, std::string_view name, std::string_view value) {
  model->SetNewPropertyName(name);
  static_cast<TPropertyModel*>(model->LastPropertyModel())->value = std::string(value);
}

class ToolModelTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    RegisterNemorClass(TSuffixTool::StaticClass());
  }
};

// CreateToolByModel creates the class named in the model, names the tool after the model, adds it
// to the tools list and attaches it to the property named by attachToPropertyName. It keeps the
// model as the tool's SelfModel and applies the property values. The unknown property is skipped
// without any UI call. StoreToModel later writes current values back into the property models.
TEST_F(ToolModelTest, CreateToolByModelBuildsNamesAttachesAndApplies) {
  TSelectTechnology select;
  std::unique_ptr<TToolModel> model(ToolModel("chooser", "TSuffixTool"));
  model->attachToPropertyName = "ElseTool";
  model->dynamicTool = true;
  AddPropertyModel(model.get(), "Suffix", "!");
  AddPropertyModel(model.get(), "NoSuchProperty", "1");
  TTool* tool = select.CreateToolByModel(model.get());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Name(), "chooser");
  EXPECT_EQ(select.ToolAt(0), tool);
  EXPECT_EQ(select.ElseTool(), tool);
  EXPECT_EQ(tool->SelfModel(), model.get());
  EXPECT_TRUE(tool->DynamicTool());
  EXPECT_EQ(static_cast<TSuffixTool*>(tool)->suffix, "!");

  static_cast<TSuffixTool*>(tool)->suffix = "?";
  select.StoreToModel();
  EXPECT_EQ(static_cast<TPropertyModel*>(model->ModelProperties()->GetElement(0))->value, "?");
  EXPECT_TRUE(ui.calls().empty());
}

// Five failures post only three code-8 messages: an empty class name and a null model return null
// silently. ApplyModel on a tool without a model reports one message.
TEST_F(ToolModelTest, ModelErrorsArePostedAsCodeEight) {
  TTechnology technology;
  std::unique_ptr<TToolModel> unknown(ToolModel("a", "TNoSuchTool"));
  std::unique_ptr<TToolModel> notTool(ToolModel("b", "TOwnerEntity"));
  std::unique_ptr<TToolModel> empty(ToolModel("c", ""));
  EXPECT_EQ(technology.CreateToolByModel(unknown.get()), nullptr);
  EXPECT_EQ(technology.CreateToolByModel(notTool.get()), nullptr);
  EXPECT_EQ(technology.CreateToolByModel(empty.get()), nullptr);
  EXPECT_EQ(technology.CreateToolByModel(nullptr), nullptr);
  TTool bare;
  bare.SetName("bare");
  bare.ApplyModel();
  auto posted = Posted();
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].code, 8);
  EXPECT_EQ(posted[0].text, "Unknown class: TNoSuchTool");
  EXPECT_EQ(posted[1].text, "Class: TOwnerEntity is not a Tool");
  EXPECT_EQ(posted[2].text, "Tool: bare class: TTool Has no model!");
  EXPECT_EQ(technology.ToolCount(), 0);
}

// ApplyModel builds one tool per tool model, unless the model is dynamic, in which case no tools
// are built. The built tools run in model order, giving "x12". The test does not delete the model
// after SetSelfModel.
TEST_F(ToolModelTest, TechnologyBuildsItsToolsFromTheModelUnlessDynamic) {
  for (bool dynamic : {false, true}) {
    TSeqTechnology sequence;
    auto* model = ToolModel("seq", "TSeqTechnology");
    model->dynamicTool = dynamic;
    model->SetNewToolName("one");
    auto* one = static_cast<TToolModel*>(model->LastToolModel());
    one->elementClassName = "TSuffixTool";
    AddPropertyModel(one, "Suffix", "1");
    model->SetNewToolName("two");
    auto* two = static_cast<TToolModel*>(model->LastToolModel());
    two->elementClassName = "TSuffixTool";
    AddPropertyModel(two, "Suffix", "2");
    sequence.SetSelfModel(model);
    sequence.ApplyModel();
    if (dynamic) {
      EXPECT_EQ(sequence.ToolCount(), 0);
      continue;
    }
    ASSERT_EQ(sequence.ToolCount(), 2);
    EXPECT_EQ(sequence.ToolAt(0)->Name(), "one");
    std::unique_ptr<TNameElement> input(Named("x"));
    sequence.SetInput(input.get());
    sequence.DoIt();
    EXPECT_EQ(sequence.Output()->Name(), "x12");

    // Releasing stores the tools' values into their models and frees them.
    static_cast<TSuffixTool*>(sequence.ToolAt(1))->suffix = "changed";
    sequence.ReleaseTools();
    EXPECT_EQ(sequence.ToolCount(), 0);
    EXPECT_EQ(static_cast<TPropertyModel*>(two->ModelProperties()->GetElement(0))->value,
              "changed");
  }
}

// Setting the held model again keeps it; setting a different model frees the old one.
TEST_F(ToolModelTest, SettingSelfModelFreesThePreviousOne) {
  TTool tool;
  auto* first = ToolModel("1", "TTool");
  ElementRef firstRef(first);
  tool.SetSelfModel(first);
  tool.SetSelfModel(first);
  EXPECT_EQ(tool.SelfModel(), first);
  auto* second = ToolModel("2", "TTool");
  tool.SetPropertyText("SelfModel", std::to_string(ElementIdentity(second)));
  EXPECT_EQ(firstRef.get(), nullptr);
  EXPECT_EQ(tool.SelfModel(), second);
}

// The MainTool property accepts only a technology; any other element leaves the previous main tool
// in place.
TEST_F(ToolTest, WorldMainToolIsATechnology) {
  TWorld world;
  auto* main = new TSeqTechnology();
  world.SetPropertyText("MainTool", std::to_string(ElementIdentity(main)));
  EXPECT_EQ(world.MainTool(), main);
  TOwnerEntity notATool;
  world.SetPropertyText("MainTool", std::to_string(ElementIdentity(&notATool)));
  EXPECT_EQ(world.MainTool(), main) << "only a technology is taken";
}

// Each listed name must be found in the class registry, and the registry must be able to create an
// instance of it.
TEST_F(ToolTest, EveryToolClassIsRegistered) {
  for (const char* name :
       {"TTool", "TResultTool", "TBooleanTool", "TParameters", "TTools", "TProgressMessage",
        "TTechnology", "TSeqTechnology", "TSelectTechnology", "TRecursor", "TRecursorWithTools",
        "TGroupper", "TPropsAndClass", "TIniFileTool", "TExplorer", "TInterpret", "TDevice", "T_Page", "TPageProjection", "TTextFileDevice",
        "TMemoFormDevice", "TDeviceTool", "TCanvasDevice", "TPrintDevice", "TBitmapDevice",
        "TTileDevice"}) {
    const ClassInfo* c = NemorClasses().FindClass(name);
    ASSERT_NE(c, nullptr) << name;
    std::unique_ptr<TElement> made(c->Create());
    EXPECT_NE(made, nullptr) << name;
  }
}

}  // namespace
}  // namespace lestra::framework
