function [names, varargout] = velmora_classes(pattern, varargin)
  %VELMORA_CLASSES  Tango classes the Tango database lists.
  %   NAMES = VELMORA_CLASSES(PATTERN) gives the classes of the devices the database defines whose
  %   names match PATTERN (* for any characters, letters in any case), a 1-by-n cell in the
  %   database's order. Without PATTERN, every class.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> disp(strjoin(velmora_classes('Tango*'), ', '))
  %     TangoAccessControl, TangoRestServer, TangoTest
  %
  %
  %   See also VELMORA_DEVICES, VELMORA_SERVERS, VELMORA_CLASS_PROPERTIES.
  if nargin > 1, check_count(nargin, 0, 1); end
  if nargout > 1, check_outputs(nargout, 1); end
  if nargin < 1, pattern = '*'; end
  try
    names = velmora_engine('database_classes', name_arg(pattern, 'the pattern'));
  catch err
    raise(err);
  end
end
