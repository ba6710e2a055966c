function velmora_put_attribute_property(device, attribute, name, values)
  %VELMORA_PUT_ATTRIBUTE_PROPERTY  Write one property of an attribute of a Tango device.
  %   VELMORA_PUT_ATTRIBUTE_PROPERTY(DEV, ATTR, NAME, VALUES) writes property NAME of attribute ATTR
  %   of device DEV with VALUES, a 1-by-k cell of texts (a char row is one value; {} deletes the
  %   property), keeping what was there when the database refuses it (see
  %   VELMORA_PUT_ATTRIBUTE_PROPERTIES).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_put_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example', {'1', 'two'})
  %
  %   See also VELMORA_ATTRIBUTE_PROPERTY, VELMORA_DELETE_ATTRIBUTE_PROPERTY.
  velmora_engine(int16(239), device, attribute, struct('name', {name}, 'value', {row_list(values)}));
end
