function velmora_delete_attribute_properties(device, attribute, names)
  %VELMORA_DELETE_ATTRIBUTE_PROPERTIES  Delete properties of an attribute of a Tango device.
  %   VELMORA_DELETE_ATTRIBUTE_PROPERTIES(DEV, ATTR, {N1, N2, ...}) deletes the properties named of
  %   attribute ATTR of device DEV (one that does not exist is no error).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_delete_attribute_properties('sys/tg_test/1', 'double_scalar', {'a', 'b'})
  %
  %   See also VELMORA_DELETE_ATTRIBUTE_PROPERTY, VELMORA_PUT_ATTRIBUTE_PROPERTIES.
  velmora_engine(int16(240), device, attribute, row_list(names));
end
