function props = velmora_properties(device, names)
  %VELMORA_PROPERTIES  Properties of a Tango device.
  %   PROPS = VELMORA_PROPERTIES(DEV, {N1, N2, ...}) gives the properties named from the Tango database:
  %   a 1-by-n struct with the fields name and value (a 1-by-k cell of texts; [] for a property that
  %   has no values or does not exist), in the order asked. Names match in any letter case and come back
  %   as they were asked; * in a name is the database's wildcard.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     p = velmora_properties('sys/tg_test/1', {'velmora_example'})
  %
  %   See also VELMORA_PROPERTY, VELMORA_PUT_PROPERTIES, VELMORA_DELETE_PROPERTIES, VELMORA_LAST_ERROR.
  names = row_list(names);
  if isempty(names)
    props = reshape(struct('name', {}, 'value', {}), 1, 0);
    return;
  end
  props = gateway(describe(device), 37, device, names);
end
