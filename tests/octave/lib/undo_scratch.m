function undo_scratch(db, cls, names)
  % Ends what a table over the functions set up on the control system: every subscription, the
  % polling of DB's double_scalar and Status, and the scratch properties NAMES of DB, its
  % double_scalar and class CLS.
  for s = velmora_subscriptions()
    velmora_unsubscribe(s.id);
  end
  velmora_stop_poll_attribute(db, 'double_scalar');
  velmora_stop_poll_command(db, 'Status');
  velmora_delete_properties(db, names);
  velmora_delete_class_properties(cls, names);
  velmora_delete_attribute_properties(db, 'double_scalar', names);
end
