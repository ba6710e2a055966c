function [info, varargout] = velmora_command_info(device, command, varargin)
  %VELMORA_COMMAND_INFO  Description of one command of a Tango device.
  %   INFO = VELMORA_COMMAND_INFO(DEV, CMD) describes command CMD of device DEV as one element of
  %   VELMORA_COMMANDS: cmd_name, cmd_tag, in_type, in_type_desc, out_type, out_type_desc, disp_level,
  %   disp_level_str.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> info = velmora_command_info('sys/tg_test/1', 'DevVarLongArray');
  %     >> disp(info.in_type)
  %     1-by-n int32
  %
  %
  %   See also VELMORA_COMMANDS, VELMORA_COMMAND, VELMORA_LAST_ERROR.
  if nargin ~= 2 || nargout > 1 || ~ischar(device) || ~isrow(device) || ~ischar(command) || ~isrow(command)
    check_count(nargin, 2, 2);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
    command = name_arg(command, 'the command name');
  end
  try
    info = velmora_engine('command_query', device, command);
  catch err
    raise(err);
  end
end
