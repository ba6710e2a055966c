function values = velmora_attribute_property(device, attribute, name)
  %VELMORA_ATTRIBUTE_PROPERTY  Values of one property of an attribute of a Tango device.
  %   VALUES = VELMORA_ATTRIBUTE_PROPERTY(DEV, ATTR, NAME) gives the values of property NAME of
  %   attribute ATTR of device DEV as a 1-by-k cell of texts (1-by-0 when it has none or does not
  %   exist).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_attribute_property('sys/tg_test/1', 'double_scalar', 'unit')
  %
  %   See also VELMORA_ATTRIBUTE_PROPERTIES, VELMORA_PUT_ATTRIBUTE_PROPERTY.
  p = velmora_engine(int16(238), device, attribute, {name});
  values = p.value;
end
