function [list, varargout] = velmora_commands(device, varargin)
  %VELMORA_COMMANDS  Commands of a Tango device.
  %   LIST = VELMORA_COMMANDS(DEV) describes every command of device DEV: a 1-by-n struct with the
  %   fields cmd_name, cmd_tag, in_type, in_type_desc, out_type, out_type_desc, disp_level and
  %   disp_level_str; in_type and out_type say which MATLAB value stands for the argument and the
  %   result ('1-by-1 int16', '1-by-n char', '-' for none).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> list = velmora_commands('sys/tg_test/1');
  %     >> disp(list(3).cmd_name)
  %     DevBoolean
  %
  %
  %   See also VELMORA_COMMAND_INFO, VELMORA_COMMAND, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 1 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
  end
  try
    list = velmora_engine('command_list_query', device);
  catch err
    raise(err);
  end
end
