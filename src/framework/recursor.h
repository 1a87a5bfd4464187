#pragma once
// Recursors walk an element graph depth-first, children in list order, with a
// pre-order (Before) and a post-order (After) action per element. Level is 1 for
// the input, 2 for its children, and so on. A failure while one child is
// handled is reported to the user and the walk goes on with the next child.
#include <cstdint>

#include "framework/tool.h"

namespace lestra::framework {

class TRecursor : public TTechnology {
  LESTRA_CLASS(TRecursor, TTechnology)
  virtual void Recurse(TElement* element);
  // Whether the walk enters the element; by default when it is an entity.
  virtual bool GoInside(TElement* element);
  // Whether Action runs for the element before (after) its children.
  virtual bool Before(TElement* element);
  virtual bool After(TElement* element);
  virtual void Action(TElement* element);
  virtual void Start();

  void DoIt() override;

  bool notInside = false;
  std::int32_t level = 0;

 protected:
  // Before/Action, GoInside/Recurse, After/Action for one element.
  void Visit(TElement* element);

 private:
  std::vector<const TElement*> path_;  // the entities being walked, outermost first
};

// A recursor whose actions are tools: BeforeTool and AfterTool run with the
// element as input; QGoInsideTool answers whether to enter an entity by leaving
// a non-empty output. None of them is owned.
class TRecursorWithTools : public TRecursor {
  LESTRA_CLASS(TRecursorWithTools, TRecursor)
  TTool* BeforeTool() const;
  void SetBeforeTool(TTool* tool) { beforeTool_ = tool; }
  TTool* AfterTool() const;
  void SetAfterTool(TTool* tool) { afterTool_ = tool; }
  TTool* QGoInsideTool() const;
  void SetQGoInsideTool(TTool* tool) { qGoInsideTool_ = tool; }

  bool Before(TElement* element) override;
  bool After(TElement* element) override;
  bool GoInside(TElement* element) override;

 private:
  ElementRef beforeTool_, afterTool_, qGoInsideTool_;
};

}  // namespace lestra::framework
