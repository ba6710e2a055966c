function varargout = velmora_delete_properties(device, names, varargin)
  %VELMORA_DELETE_PROPERTIES  Delete properties of a Tango device.
  %   VELMORA_DELETE_PROPERTIES(DEV, {N1, N2, ...}) deletes the properties named (one that does not
  %   exist is no error; one name may be given as a char row).
  %
  %   A failure raises an error with the identifier velmora:<reason>; a name that is not a non-empty
  %   text raises velmora:invalid_argument.
  %
  %   Example:
  %     >> velmora_put_properties('sys/tg_test/1', struct('name', {'velmora_a', 'velmora_b'}, 'value', {{'1'}, {'x', 'y'}}))
  %     >> velmora_delete_properties('sys/tg_test/1', {'velmora_a', 'velmora_b'})
  %     >> p = velmora_properties('sys/tg_test/1', {'velmora_a', 'velmora_b'});
  %     >> numel([p.value])
  %     ans = 0
  %
  %
  %   See also VELMORA_DELETE_PROPERTY, VELMORA_PUT_PROPERTIES, VELMORA_LAST_ERROR.
  check_count(nargin, 2, 2);
  if nargout > 0, check_outputs(nargout, 0); end
  try
    velmora_engine('del_properties', name_arg(device, 'the device name'), property_names(names));
  catch err
    raise(err);
  end
end
