function velmora_delete_attribute_property(device, attribute, name)
  %VELMORA_DELETE_ATTRIBUTE_PROPERTY  Delete one property of an attribute of a Tango device.
  %   VELMORA_DELETE_ATTRIBUTE_PROPERTY(DEV, ATTR, NAME) deletes property NAME of attribute ATTR of
  %   device DEV (one that does not exist is no error).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_delete_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example')
  %
  %   See also VELMORA_DELETE_ATTRIBUTE_PROPERTIES, VELMORA_PUT_ATTRIBUTE_PROPERTY.
  velmora_engine(int16(240), device, attribute, {name});
end
