function varargout = velmora_delete_property(device, name, varargin)
  %VELMORA_DELETE_PROPERTY  Delete one property of a Tango device.
  %   VELMORA_DELETE_PROPERTY(DEV, NAME) deletes property NAME (one that does not exist is no error).
  %
  %   A failure raises an error with the identifier velmora:<reason>; a name that is not a non-empty
  %   text raises velmora:invalid_argument.
  %
  %   Example:
  %     >> velmora_put_property('sys/tg_test/1', 'velmora_example', {'1', 'two'})
  %     >> velmora_delete_property('sys/tg_test/1', 'velmora_example')
  %     >> numel(velmora_property('sys/tg_test/1', 'velmora_example'))
  %     ans = 0
  %
  %
  %   See also VELMORA_DELETE_PROPERTIES, VELMORA_PUT_PROPERTY, VELMORA_LAST_ERROR.
  check_count(nargin, 2, 2);
  if nargout > 0, check_outputs(nargout, 0); end
  try
    velmora_engine('del_property', name_arg(device, 'the device name'), property_name(name));
  catch err
    raise(err);
  end
end
