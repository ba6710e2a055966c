function velmora_put_property(device, name, values)
  %VELMORA_PUT_PROPERTY  Write one property of a Tango device.
  %   VELMORA_PUT_PROPERTY(DEV, NAME, VALUES) writes property NAME with VALUES, a 1-by-k cell of texts
  %   (a single char row is one value). With {} the property has no values: the database then
  %   holds none, as after VELMORA_DELETE_PROPERTY.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_put_property('sys/tg_test/1', 'velmora_example', {'1', 'two'})
  %
  %   See also VELMORA_PROPERTY, VELMORA_DELETE_PROPERTY, VELMORA_LAST_ERROR.
  values = row_list(values);
  gateway(describe(device, 'property', name), 41, device, name, values);
end
