#pragma once
// The grouping tool files its input element into a tree of groups under its
// output: one level per property list of the criterion, each group named by the
// input's values of the list's properties ("___" when they are all empty).
#include <string>
#include <string_view>

#include "framework/string_list.h"
#include "framework/tool.h"

namespace lestra::framework {

// A property list that also names the class of the groups it makes and,
// optionally, a leaf ("socket") made inside each new group.
class TPropsAndClass : public TPropertyList {
  LESTRA_CLASS(TPropsAndClass, TPropertyList)
  std::string ownerClassName, socketName, socketClassName;
};

class TGroupper : public TTool {
  LESTRA_CLASS(TGroupper, TTool)
  TEntity* Criterion() const;
  // The previous criterion is freed from the tool; the new one is held as a child.
  void SetCriterion(TEntity* criterion);
  // Name of the group class; empty before one is set or the first run.
  std::string OwnerClass() const;
  // An unknown name leaves no class (the run falls back to TNameEntity).
  void SetOwnerClass(std::string_view name);
  // "name=value" adds an assignment: the group's property name := the input's
  // property value. A text without "=" adds nothing.
  void SetNextAssigment(std::string_view text);
  // The assignments, created on first use and owned.
  TStringListElement* Assignments();

  // The group of `container` for the input's values of `list`, made when missing.
  TElement* FindOrCreateGroup(TEntity* container, TPropertyList* list);
  void DoIt() override;

  bool doItEmpty = false;

 private:
  ElementRef criterion_, assignments_;
  const ClassInfo* groupClass_ = nullptr;
};

}  // namespace lestra::framework
