function velmora_delete_properties(device, names)
  %VELMORA_DELETE_PROPERTIES  Delete properties of a Tango device.
  %   VELMORA_DELETE_PROPERTIES(DEV, {N1, N2, ...}) deletes the properties named (one that does not
  %   exist is no error).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_delete_properties('sys/tg_test/1', {'velmora_a', 'velmora_b'})
  %
  %   See also VELMORA_DELETE_PROPERTY, VELMORA_PUT_PROPERTIES, VELMORA_LAST_ERROR.
  names = row_list(names);
  gateway(describe(device), 39, device, names);
end
