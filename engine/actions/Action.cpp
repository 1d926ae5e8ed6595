// The action model.
