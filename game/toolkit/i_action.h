// The interaction-behaviour contract: a component that reacts to the pointer being pressed on its
// object, held, and released. The object's dispatcher (Actions) calls the active ones in component
// order. IsActive is a plain flag behind a property, read with IsActive() and written with IsActive(v).
#pragma once

class IAction {
 public:
  virtual ~IAction() = default;
  virtual void Down() = 0;
  virtual void Up() = 0;
  virtual void Drag() = 0;
  virtual bool IsActive() const = 0;
  virtual void IsActive(bool value) = 0;
};

// The common flag, for behaviours that keep nothing else behind the property.
#define PUTAWAY_IACTION_FLAG                               \
  bool isActive = false;                                   \
  bool IsActive() const override { return isActive; }      \
  void IsActive(bool value) override { isActive = value; }
