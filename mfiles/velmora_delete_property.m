function velmora_delete_property(device, name)
  %VELMORA_DELETE_PROPERTY  Delete one property of a Tango device.
  %   VELMORA_DELETE_PROPERTY(DEV, NAME) deletes property NAME (one that does not exist is no error).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_delete_property('sys/tg_test/1', 'velmora_example')
  %
  %   See also VELMORA_DELETE_PROPERTIES, VELMORA_PUT_PROPERTY, VELMORA_LAST_ERROR.
  gateway(describe(device, 'property', name), 42, device, name);
end
